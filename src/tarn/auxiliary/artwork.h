#pragma once
// The program's artwork, painted at run time: the splash picture and the
// about box's logo.
#include <QPixmap>
#include <QString>

namespace corvane::tarn {

namespace Artwork {

// 300 x 363 pixels, 24 bits per pixel.
QPixmap SplashPicture(const QString& productName, const QString& version);
// 169 x 73 pixels on a transparent ground.
QPixmap Logo(const QString& productName);

} // namespace Artwork

} // namespace corvane::tarn
