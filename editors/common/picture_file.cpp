#include "editors/common/picture_file.h"

#include <QFile>
#include <QImageReader>

#include <cstdlib>

namespace quill::editors {

namespace {

std::string Size(int64_t w, int64_t h) { return std::to_string(w) + " x " + std::to_string(h); }

}  // namespace

QImage ReadBmpWithin(const std::string& path, const PictureLimits& limits, std::string* why) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) {
    if (why) *why = file.errorString().toStdString();
    return QImage();
  }
  // The reader takes the size from the header alone (core, info and later
  // headers, run-length coded or not), as its decoder will; rows stored
  // top-down give a negative height.
  QImageReader reader(&file, "bmp");
  const QSize declared = reader.size();
  const int64_t w = declared.width(), h = std::llabs(declared.height());
  if (w <= 0 || h <= 0) {
    if (why) *why = "not a BMP picture";
    return QImage();
  }
  if (w > limits.MaxWidth || h > limits.MaxHeight || w * h > limits.MaxPixels) {
    if (why) {
      *why = "it declares " + Size(w, h) + " pixels; 1 x 1 to " + Size(limits.MaxWidth, limits.MaxHeight);
      if (limits.MaxPixels < limits.MaxWidth * limits.MaxHeight)
        *why += ", " + std::to_string(limits.MaxPixels) + " pixels in all,";
      *why += " are taken";
    }
    return QImage();
  }
  QImage image = reader.read();
  if (image.isNull() && why) *why = reader.errorString().toStdString();
  return image;
}

}  // namespace quill::editors
