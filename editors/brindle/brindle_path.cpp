/*
 * Turns a name spelled with backslashes and loose case into a host path. ResolveName cuts the name
 * into components and walks them from the left, looking names up in the folder reached so far, so
 * a corrected spelling carries into later lookups. It reads folders but creates nothing.
 */
#include "editors/brindle/brindle_path.h"

#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

namespace quill::brindle {

namespace {

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // std::tolower is undefined for negative values, hence the casts to unsigned char.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

std::string ResolveName(const std::string& name) {
  namespace fs = std::filesystem;
  std::vector<std::string> parts(1);
  for (char c : name) {
    if (c == '\\' || c == '/') {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  const bool absolute = !name.empty() && (name[0] == '\\' || name[0] == '/');
  std::string path = absolute ? "/" : "";
  bool matching = true;  // once a folder is missing nothing below it can match
  for (const std::string& part : parts) {
    if (part.empty() || part == ".") continue;
    std::string next = part;
    if (matching && part != "..") {
      const fs::path here = path.empty() ? fs::path(".") : fs::path(path);
      std::error_code ec;
      if (!fs::exists(here / part, ec)) {
        bool found = false;
        // The error_code forms keep an unreadable folder from throwing; the loop then ends and the
        // component stays as spelled.
        for (fs::directory_iterator it(here, ec), end; !ec && it != end; it.increment(ec)) {
          const std::string entry = it->path().filename().string();
          if (SameIgnoringCase(entry, part)) {
            next = entry;
            found = true;
            break;
          }
        }
        if (!found) matching = false;
      }
    }
    if (!path.empty() && path.back() != '/') path += '/';
    path += next;
  }
  return path.empty() ? "." : path;
}

}  // namespace quill::brindle
