/*
 * Publishes the properties of the chart pens and the brush for streaming, and reports changes of a
 * pen's visibility to its owner. The preset pens republish a property with the default that their
 * constructor in the header sets, so the two values have to change together. SetVisible and Assign
 * both go through SetField, which tells them whether a notification is due.
 */
#include "canvas/ChartPen.h"

#include "platform/classes/Properties.h"
#include "platform/classes/Setter.h"

namespace vex {

VEX_IMPLEMENT_CLASS(TChartPen, TPen)
void TChartPen::PublishProperties(TPropertyBuilder<TChartPen>& P) {
  // Compared with DefaultVisible, not with the constant true: a pen hidden by its owner at
  // creation, with DefaultVisible false, stores nothing until it is shown.
  P.Boolean("Visible", &TChartPen::Visible, &TChartPen::SetVisible, true).Stored([](const TChartPen& Pen) {
    return Pen.Visible() != Pen.DefaultVisible();
  });
}

void TChartPen::SetVisible(bool Value) {
  if (SetField(FVisible, Value)) Changed();
}

void TChartPen::Assign(const TPersistent* Source) {
  bool VisibleChanged = false;
  if (auto* P = dynamic_cast<const TChartPen*>(Source)) VisibleChanged = SetField(FVisible, P->FVisible);
  // Must be taken before TPen::Assign, as the comparison below needs the old attributes. If they
  // did change, the base class has already notified and a second call would be redundant.
  TPenData Before = Data();
  TPen::Assign(Source);
  // The platform part notifies only when its own attributes change; a change of Visible alone
  // must still reach the owner.
  if (VisibleChanged && Data() == Before) Changed();
}

VEX_IMPLEMENT_CLASS(TChartHiddenPen, TChartPen)
void TChartHiddenPen::PublishProperties(TPropertyBuilder<TChartHiddenPen>& P) {
  // The Stored rule is given again because this publishes Visible anew, with the default false.
  P.Boolean("Visible", &TChartHiddenPen::Visible, &TChartHiddenPen::SetVisible, false)
      .Stored([](const TChartHiddenPen& Pen) { return Pen.Visible() != Pen.DefaultVisible(); });
}

VEX_IMPLEMENT_CLASS(TDottedGrayPen, TChartPen)
void TDottedGrayPen::PublishProperties(TPropertyBuilder<TDottedGrayPen>& P) {
  P.Integer("Color", &TDottedGrayPen::Color, &TDottedGrayPen::SetColor, clGray, &ColorIdents());
  P.Enum("Style", &TDottedGrayPen::Style, &TDottedGrayPen::SetStyle, psDot);
}

VEX_IMPLEMENT_CLASS(TDarkGrayPen, TChartPen)
void TDarkGrayPen::PublishProperties(TPropertyBuilder<TDarkGrayPen>& P) {
  P.Integer("Color", &TDarkGrayPen::Color, &TDarkGrayPen::SetColor, clGray, &ColorIdents());
}

VEX_IMPLEMENT_CLASS(TChartAxisPen, TChartPen)
void TChartAxisPen::PublishProperties(TPropertyBuilder<TChartAxisPen>& P) {
  P.Integer("Width", &TChartAxisPen::Width, &TChartAxisPen::SetWidth, 2);
}

VEX_IMPLEMENT_CLASS(TChartArrowPen, TChartPen)
void TChartArrowPen::PublishProperties(TPropertyBuilder<TChartArrowPen>& P) {
  P.Integer("Color", &TChartArrowPen::Color, &TChartArrowPen::SetColor, clWhite, &ColorIdents());
}

VEX_IMPLEMENT_CLASS(TChartBrush, TBrush)
void TChartBrush::PublishProperties(TPropertyBuilder<TChartBrush>& P) {
  // Republished without a default: the colour is always stored.
  P.Integer("Color", &TChartBrush::Color, &TChartBrush::SetColor, clDefaultColor, &ColorIdents()).NoDefault();
}

}  // namespace vex
