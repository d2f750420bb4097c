#include "shell/form.h"

namespace quill {

void TForm1::BgmPlayer() {}
void TForm1::PlayBgm(const std::string&) {}
void TForm1::StopBgm() {}
bool TForm1::OpenMusic() { return true; }
void TForm1::CloseMusic() {}

}  // namespace quill
