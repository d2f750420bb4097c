// pemu43: the game.
#include "platform/backend.h"
#include "shell/form.h"

// Installs the SDL backend, runs the game, and unsets the platform before the backend is freed.
int main() {
  auto backend = quill::MakeSdlBackend();
  quill::SetPlatform(backend.get());
  const int status = quill::RunApplication();
  quill::SetPlatform(nullptr);
  return status;
}
