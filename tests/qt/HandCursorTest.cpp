// The library's hand cursor as a Qt widget shows it: the image is drawn when first asked for.
#include <gtest/gtest.h>

#include <QCursor>
#include <QImage>
#include <QPixmap>

#include "panel/VexProcs.h"
#include "platform/controls/Cursors.h"

namespace vex {
namespace {

TEST(HandCursor, IsAThirtyTwoPixelHandPointingFromItsFingerTip) {
  RegisterVexHandCursor();
  QCursor Hand = Screen().Cursors(crVexHand);
  EXPECT_EQ(Hand.shape(), Qt::BitmapCursor);
  EXPECT_EQ(Hand.hotSpot(), QPoint(11, 1));
  QImage Image = Hand.pixmap().toImage();
  EXPECT_EQ(Image.size(), QSize(32, 32));
  EXPECT_EQ(qAlpha(Image.pixel(0, 0)), 0);  // the background around the hand is transparent
  EXPECT_EQ(qAlpha(Image.pixel(11, 5)), 255);
}

}  // namespace
}  // namespace vex
