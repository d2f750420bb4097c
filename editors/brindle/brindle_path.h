// Brindle names its files the way the game does ("..\bmp\Enemy1.bmp"):
// backslashes separate folders and names match without regard to case.
#pragma once
#include <string>

namespace quill::brindle {

// Host path for such a name, relative to the working folder. Components that
// exist are matched case-insensitively (an exact match wins); the rest are
// kept as spelled, so a file that does not exist yet is created as named.
std::string ResolveName(const std::string& name);

}  // namespace quill::brindle
