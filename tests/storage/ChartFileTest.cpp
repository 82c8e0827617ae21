// Chart files: the byte layout of the point blocks, round trips of every kind of point data, and
// files that are truncated, lying or hostile.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "chart/Chart.h"
#include "engine/Functions.h"
#include "engine/ValueList.h"
#include "platform/classes/Properties.h"
#include "series/LineSeries.h"
#include "storage/ChartFile.h"

namespace vex {

// A series drawn horizontally: X holds the values, Y the positions.
class THorizFileSeries : public TChartSeries {
  VEX_CLASS(THorizFileSeries)
 public:
  using TChartSeries::TChartSeries;
  // With X as the mandatory list, a point block carries X as its values, and Y goes in only as
  // positions, under the positions flag.
  TChartValueList* MandatoryValueList() const override { return XValues(); }
};
VEX_IMPLEMENT_CLASS_NOPROPS(THorizFileSeries, TChartSeries)

// A series with one extra value list, as bubbles keep their radii.
class TRadiusFileSeries : public TChartSeries {
  VEX_CLASS(TRadiusFileSeries)
 public:
  // The list is added in the constructor, so a series the reader creates from its class name
  // already has it when the point block is read.
  explicit TRadiusFileSeries(TComponent* AOwner) : TChartSeries(AOwner) { Radius = AddValueList("Radius"); }
  TChartValueList* Radius;
};
VEX_IMPLEMENT_CLASS_NOPROPS(TRadiusFileSeries, TChartSeries)

namespace {

// The comma expression turns the registration into an initializer, so both classes can be found by
// name before a test loads a file that mentions them.
const bool TestClassesRegistered =
    (RegisterClasses({&THorizFileSeries::StaticClass(), &TRadiusFileSeries::StaticClass()}), true);

std::string Saved(TChart& Chart) {
  TMemoryStream S;
  SaveChartStream(&Chart, S);
  return S.ToString();
}

// With the default empty handler, a fault in the file leaves this function as an exception. A
// handler that sets Handled lets the load go on past it.
void Load(TChart& Chart, const std::string& Bytes, const TReaderError& OnError = {}) {
  TMemoryStream S(Bytes);
  LoadChartStream(&Chart, S, OnError);
}

// The bytes of the point blocks: what follows the component stream.
std::string PointBlocks(TChart& Chart) {
  // Rebuilds everything before the blocks to learn its length: four filler bytes stand in for the
  // signature, then the component stream follows. Only the size is used, so the filler's value
  // does not matter, but the chart must not change between the two writes.
  TMemoryStream S;
  S.WriteUInt32(0);
  TWriter(S).WriteRootComponent(Chart);
  return Saved(Chart).substr(static_cast<size_t>(S.Size()));
}

template <class T>
T* AddSeries(TComponent& Form, TChart& Chart, const char* Name) {
  // The form is the owner and the chart only the parent, so the series is found by name in the
  // form, which is where the name tests look for it.
  auto* S = new T(&Form);
  S->SetName(Name);
  S->SetParentChart(&Chart);
  return S;
}

std::string Hex(const std::string& B) {
  std::string R;
  char Buf[4];
  for (char C : B) {
    // The cast to uint8_t comes first so that a byte such as FF prints as ff and not as a
    // sign-extended ffffffff. Two digits, a space and the terminator just fill the four bytes of
    // Buf.
    std::snprintf(Buf, sizeof Buf, "%02x ", static_cast<unsigned>(static_cast<uint8_t>(C)));
    R += Buf;
  }
  return R;
}

// Source and copy live in separate forms, so both charts can be called Chart1 and a loaded series
// can reuse its source's name. Each form is declared before its chart because the chart's
// initializer takes the form's address.
class ChartFile : public ::testing::Test {
 protected:
  TComponent Form{nullptr};
  TChart* Chart = new TChart(&Form);
  TComponent Form2{nullptr};
  TChart* Copy = new TChart(&Form2);
  void SetUp() override {
    Form.SetName("Form1");
    Chart->SetName("Chart1");
    Form2.SetName("Form2");
    Copy->SetName("Chart1");
  }
  // Returns the bytes it loaded, for a test that wants to look at them as well as at Copy.
  std::string RoundTrip() {
    std::string Bytes = Saved(*Chart);
    Load(*Copy, Bytes);
    return Bytes;
  }
};

// The size is one flags byte, four count bytes and three doubles: 1 + 4 + 3 * 8 = 29. X runs 0, 1,
// 2 like the point index, so no positions are stored and the flags stay 0.
TEST_F(ChartFile, LineSeriesBlockIsTwentyNineBytes) {
  auto* L = AddSeries<TLineSeries>(Form, *Chart, "Series1");
  L->AddXY(0, 5);
  L->AddXY(1, 7);
  L->AddXY(2, 9);
  std::string Expected(1, '\0');
  const int32_t N = 3;
  // Count and values are copied in the machine's own byte order, so the comparison holds where the
  // file uses that same order.
  Expected.append(reinterpret_cast<const char*>(&N), 4);
  for (double V : {5.0, 7.0, 9.0}) Expected.append(reinterpret_cast<const char*>(&V), 8);
  ASSERT_EQ(Expected.size(), 29u);
  EXPECT_EQ(Hex(PointBlocks(*Chart)), Hex(Expected));
  // The explicit length keeps the zero byte in the literal; without it the expected string would
  // end after two bytes.
  EXPECT_EQ(Saved(*Chart).substr(0, 4), std::string("\x60\x30\x00\x01", 4));

  RoundTrip();
  ASSERT_EQ(Copy->SeriesCount(), 1);
  TChartSeries* C = Copy->GetSeries(0);
  EXPECT_EQ(C->ClassName(), "TLineSeries");
  ASSERT_EQ(C->Count(), 3);
  for (int I = 0; I < 3; ++I) {
    // These X values were not in the file; the load filled them in from the index.
    EXPECT_EQ(C->XValues()->Value(I), I);
    EXPECT_EQ(C->YValues()->Value(I), 5 + 2 * I);
  }
}

TEST_F(ChartFile, EmptySeriesIsFlagsZeroAndCountZero) {
  AddSeries<TLineSeries>(Form, *Chart, "Series1");
  EXPECT_EQ(PointBlocks(*Chart), std::string(5, '\0'));
  RoundTrip();
  ASSERT_EQ(Copy->SeriesCount(), 1);
  EXPECT_EQ(Copy->GetSeries(0)->Count(), 0);
}

TEST_F(ChartFile, HorizontalSeriesStoresItsPositions) {
  auto* H = AddSeries<THorizFileSeries>(Form, *Chart, "Series1");
  H->AddXY(3, 10);
  H->AddXY(4, 20);
  // Y is 10 and 20, not 0 and 1, so it has to be stored. Comparing the whole byte also shows that
  // no colour or label flag is set.
  EXPECT_EQ(PointBlocks(*Chart)[0], kPointsHavePositions);
  RoundTrip();
  TChartSeries* C = Copy->GetSeries(0);
  ASSERT_EQ(C->Count(), 2);
  EXPECT_EQ(C->YValues()->Value(0), 10);
  EXPECT_EQ(C->YValues()->Value(1), 20);
  EXPECT_EQ(C->XValues()->Value(0), 3);
  EXPECT_EQ(C->XValues()->Value(1), 4);
}

TEST_F(ChartFile, ColorEachPointStoresTheShownColours) {
  auto* L = AddSeries<TLineSeries>(Form, *Chart, "Series1");
  for (int I = 0; I < 4; ++I) L->Add(I * 3.0);
  L->SetColorEachPoint(true);
  std::vector<TColor> Shown;
  // The colours are noted as shown, since the points were added without one. After the load they
  // must be found as the points' own colours, which is why the copy is asked for PointColor.
  for (int I = 0; I < 4; ++I) Shown.push_back(L->GetValueColor(I));
  EXPECT_EQ(PointBlocks(*Chart)[0], kPointsHaveColors);
  RoundTrip();
  TChartSeries* C = Copy->GetSeries(0);
  ASSERT_EQ(C->Count(), 4);
  for (int I = 0; I < 4; ++I) EXPECT_EQ(C->PointColor(I), Shown[static_cast<size_t>(I)]) << I;
}

TEST_F(ChartFile, LabelsColoursExtraListsAndNullPointsComeBack) {
  auto* R = AddSeries<TRadiusFileSeries>(Form, *Chart, "Series1");
  const double Radii[] = {1.5, -2, 1e300};
  for (int I = 0; I < 3; ++I) {
    // The extra list takes TempValue when the point is added, so it has to be set before AddXY.
    R->Radius->TempValue = Radii[I];
    // The three points mix empty and filled labels and default and explicit colours, so a column
    // that only some points need must still come back right for the others.
    R->AddXY(I * 10, I, I == 1 ? "" : "point " + std::to_string(I), I == 2 ? clRed : clDefaultColor);
  }
  R->AddNullXY(40, 0, "gap");
  // A label of more than 255 bytes is cut at a character boundary ("é" is two bytes).
  std::string Long;
  // This makes 400 bytes. Byte 255 would be the first half of the 128th character, so the cut
  // falls back to 127 whole characters, 254 bytes.
  for (int I = 0; I < 200; ++I) Long += "\xC3\xA9";
  R->Radius->TempValue = 7;
  R->AddXY(50, 1, Long);
  const std::string Blocks = PointBlocks(*Chart);
  // The extra list sets no flag of its own, so the reader depends on the series' class to know
  // that each point has a radius.
  EXPECT_EQ(Blocks[0], kPointsHavePositions | kPointsHaveColors | kPointsHaveLabels);
  RoundTrip();
  auto* C = dynamic_cast<TRadiusFileSeries*>(Copy->GetSeries(0));
  ASSERT_NE(C, nullptr);
  ASSERT_EQ(C->Count(), 5);
  for (int I = 0; I < 3; ++I) {
    EXPECT_EQ(C->XValues()->Value(I), I * 10);
    EXPECT_EQ(C->Radius->Value(I), Radii[I]);
    EXPECT_EQ(C->PointLabel(I), R->PointLabel(I));
    EXPECT_EQ(C->GetValueColor(I), R->GetValueColor(I));
  }
  EXPECT_EQ(C->GetValueColor(3), clNone);  // still a null point
  EXPECT_EQ(C->PointLabel(3), "gap");
  EXPECT_EQ(C->PointLabel(4).size(), 254u);
  EXPECT_EQ(C->PointLabel(4), Long.substr(0, 254));
  EXPECT_EQ(C->Radius->Value(4), 7);
}

TEST_F(ChartFile, ValuesWithMultipliersComeBackEqual) {
  auto* L = AddSeries<TLineSeries>(Form, *Chart, "Series1");
  for (int I = 0; I < 5; ++I) L->AddXY(I * 0.1, 1.0 / (I + 3));
  L->YValues()->SetMultiplier(0.3);
  // A multiplier of 0 leaves nothing from which the original X could be worked back, so the file
  // must hold raw values. That is why X is compared by RawValue below.
  L->XValues()->SetMultiplier(0);
  RoundTrip();
  TChartSeries* C = Copy->GetSeries(0);
  ASSERT_EQ(C->Count(), 5);
  EXPECT_EQ(C->YValues()->Multiplier(), 0.3);
  for (int I = 0; I < 5; ++I) {
    EXPECT_EQ(C->YValues()->Value(I), L->YValues()->Value(I));
    EXPECT_EQ(C->XValues()->RawValue(I), L->XValues()->RawValue(I));
  }
}

TEST_F(ChartFile, FunctionsAndDataSourcesAreRebuilt) {
  auto* A = AddSeries<TLineSeries>(Form, *Chart, "Series1");
  auto* B = AddSeries<TLineSeries>(Form, *Chart, "Series2");
  for (int I = 0; I < 6; ++I) {
    A->Add(I);
    B->Add(10 - I);
  }
  auto* Avg = AddSeries<TLineSeries>(Form, *Chart, "Series3");
  Avg->SetFunction(new TAddVexFunction(&Form));
  Avg->FunctionType()->SetName("VexFunction1");
  Avg->AddDataSource(A);
  Avg->AddDataSource(B);
  // The function's points are calculated before saving, so the copy has stored points to be
  // compared with.
  Avg->RecalcFromSource();
  // Guards the comparison loop at the end, which would pass without checking anything if both
  // series were empty.
  ASSERT_GT(Avg->Count(), 0);
  RoundTrip();
  ASSERT_EQ(Copy->SeriesCount(), 3);
  TChartSeries* C = Copy->GetSeries(2);
  ASSERT_NE(C->FunctionType(), nullptr);
  ASSERT_EQ(C->DataSources().size(), 2u);
  // Comparing pointers shows that the source links were resolved to the copy's own series and not
  // to those of the first form.
  EXPECT_EQ(C->DataSources()[0], Copy->GetSeries(0));
  EXPECT_EQ(C->DataSources()[1], Copy->GetSeries(1));
  ASSERT_EQ(C->Count(), Avg->Count());
  for (int I = 0; I < C->Count(); ++I) EXPECT_EQ(C->YValues()->Value(I), Avg->YValues()->Value(I));
  // The series belong to the chart's form, as placed series do.
  for (TChartSeries* S : Copy->SeriesList()) EXPECT_EQ(S->Owner(), &Form2);
}

TEST_F(ChartFile, LoadingResetsTheChartAndReplacesItsSeries) {
  AddSeries<TLineSeries>(Form, *Chart, "Series1")->Add(1);
  // Copy is given a setting, a title and two series that the file does not have, so whatever
  // survives the load shows up in the checks.
  Copy->SetView3D(false);
  Copy->Title()->SetText({"old title"});
  auto* Old = AddSeries<TLineSeries>(Form2, *Copy, "Series1");
  AddSeries<TLineSeries>(Form2, *Copy, "Series2");
  Old->Add(5);
  RoundTrip();
  EXPECT_TRUE(Copy->View3D());
  // The expected title comes from a fresh chart, so the test holds whatever the default text is.
  EXPECT_EQ(Copy->Title()->Text(), TChart(nullptr).Title()->Text());
  ASSERT_EQ(Copy->SeriesCount(), 1);
  EXPECT_EQ(Copy->GetSeries(0)->Name(), "Series1");
  EXPECT_EQ(Copy->GetSeries(0)->YValues()->Value(0), 1);
  // The replaced series must be gone from the form as well, not just detached from the chart.
  EXPECT_EQ(Form2.FindComponent("Series2"), nullptr);
}

TEST_F(ChartFile, SeriesNamesTakenInTheFormAreReplaced) {
  AddSeries<TLineSeries>(Form, *Chart, "Series1")->Add(3);
  // It has no parent chart, so loading Copy does not remove it and its name stays taken in Form2.
  auto* Other = new TLineSeries(&Form2);  // another chart's series
  Other->SetName("Series1");
  RoundTrip();
  ASSERT_EQ(Copy->SeriesCount(), 1);
  TChartSeries* C = Copy->GetSeries(0);
  EXPECT_EQ(C->Owner(), &Form2);
  // Only the difference is checked; the replacement name itself is left open.
  EXPECT_NE(C->Name(), "Series1");
  EXPECT_EQ(C->YValues()->Value(0), 3);
}

TEST_F(ChartFile, ChartClassesOfTheFileAreReadable) {
  TComponent F(nullptr);
  auto* Odbc = new TODBCChart(&F);
  Odbc->SetName("DBChart1");
  AddSeries<TLineSeries>(F, *Odbc, "Series1")->Add(2);
  TMemoryStream S;
  SaveChartStream(Odbc, S);
  // Saving leaves the stream at its end, so it is rewound before the same stream is read.
  S.SetPosition(0);
  LoadChartStream(Copy, S);
  ASSERT_EQ(Copy->SeriesCount(), 1);
  EXPECT_EQ(Copy->GetSeries(0)->YValues()->Value(0), 2);
  EXPECT_NE(GetClass("TODBCChart"), nullptr);
}

// ---- bad files ----------------------------------------------------------------------------------

TEST_F(ChartFile, WrongSignatureAndNoChart) {
  auto* Old = AddSeries<TLineSeries>(Form2, *Copy, "Series1");
  // The three inputs are four wrong bytes, a signature cut after one byte, and nothing at all.
  // Each must give the same message.
  for (const std::string& Bytes : {std::string("\0\0\0\x01", 4), std::string("\x60", 1), std::string()}) {
    TMemoryStream S(Bytes);
    try {
      LoadChartStream(Copy, S);
      ADD_FAILURE() << Hex(Bytes);
    } catch (const Exception& E) {
      EXPECT_STREQ(E.what(), "Wrong *.VEX file format");
    }
  }
  EXPECT_EQ(Copy->SeriesCount(), 1);  // untouched
  EXPECT_EQ(Copy->GetSeries(0), Old);
  // The signature is right here, so the null chart is what the load has to complain about.
  TMemoryStream S(std::string("\x60\x30\x00\x01", 4));
  try {
    LoadChartStream(nullptr, S);
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Invalid Chart in *.VEX file");
  }
}

// The file of one line series with three points, whose block starts at BlockAt.
struct TSmallFile {
  std::string Bytes;
  size_t BlockAt;
};

// Series1 takes a 29-byte block. Series2 takes 19: flags, four count bytes, one double, the
// label's length byte and its five letters. The blocks are thus the last 48 bytes, and BlockAt is
// the file size less 48. Call it once per chart, as it adds the two series.
TSmallFile SmallFile(ChartFile& F, TChart& Chart, TComponent& Form) {
  (void)F;
  auto* L = AddSeries<TLineSeries>(Form, Chart, "Series1");
  L->AddXY(0, 5);
  L->AddXY(1, 7);
  L->AddXY(2, 9);
  auto* M = AddSeries<TLineSeries>(Form, Chart, "Series2");
  M->AddXY(0, 1, "label");
  TSmallFile R{Saved(Chart), 0};
  R.BlockAt = R.Bytes.size() - PointBlocks(Chart).size();
  return R;
}

// Expects the load to fail with EReadError; an exception of another type passes through and fails
// the test. Position is where the faulty item starts, counted from the beginning of the file.
void ExpectReadError(TChart& Chart, const std::string& Bytes, const std::string& Part, int64_t Position) {
  try {
    Load(Chart, Bytes);
    ADD_FAILURE() << "no error for " << Part;
  } catch (const EReadError& E) {
    EXPECT_NE(std::string(E.what()).find(Part), std::string::npos) << E.what();
    EXPECT_NE(std::string(E.what()).find("at position " + std::to_string(Position)), std::string::npos)
        << E.what();
    // The text search alone would take position 57 for position 5, so the number is compared as
    // well.
    EXPECT_EQ(E.Position(), Position);
  }
  // The chart stays usable.
  Chart.Invalidate();
  // Walks the series the failed load left behind, so a dangling entry in the list would be touched
  // here.
  for (TChartSeries* S : Chart.SeriesList()) S->Count();
}

TEST_F(ChartFile, LyingCountsAndTruncationsAreRefusedWithTheirPosition) {
  const TSmallFile F = SmallFile(*this, *Chart, Form);
  // The count follows the single flags byte of the first block.
  const int64_t CountAt = static_cast<int64_t>(F.BlockAt) + 1;
  auto WithCount = [&](int32_t N) {
    std::string B = F.Bytes;
    std::memcpy(&B[F.BlockAt + 1], &N, 4);
    return B;
  };
  ExpectReadError(*Copy, WithCount(-1), "negative point count -1", CountAt);
  ExpectReadError(*Copy, WithCount(0x7FFFFFFF), "point count 2147483647 needs more bytes", CountAt);
  // Six is the smallest count that is refused. After the count come 24 bytes of values and the 19
  // of the second block, 43 in all: five points would need 40 bytes, six need 48.
  ExpectReadError(*Copy, WithCount(6), "point count 6 needs more bytes", CountAt);
  std::string BadFlags = F.Bytes;
  // The flag bits in use end at 4 for labels, so 8 is the first unknown one.
  BadFlags[F.BlockAt] = 8;
  ExpectReadError(*Copy, BadFlags, "unknown flags 8", static_cast<int64_t>(F.BlockAt));
  // The second block: flags 4, count 1, value, label length 5: make the label run past the end.
  std::string LongLabel = F.Bytes;
  // The sixth byte from the end is the label's length. It now says 255 with five bytes left, and
  // the error points just behind it, at the size less 5.
  LongLabel[LongLabel.size() - 6] = '\xFF';
  ExpectReadError(*Copy, LongLabel, "ends inside the block", static_cast<int64_t>(F.Bytes.size()) - 5);
  // This cut keeps the five header bytes and 15 of the 24 value bytes. The next one ends inside
  // the header, so its error gives the start of the block.
  ExpectReadError(*Copy, F.Bytes.substr(0, F.BlockAt + 20), "point count 3 needs more bytes", CountAt);
  ExpectReadError(*Copy, F.Bytes.substr(0, F.BlockAt + 3), "ends before the block",
                  static_cast<int64_t>(F.BlockAt));
  // Every cut of the file is refused with an error, never misread.
  for (size_t Cut = 4; Cut < F.Bytes.size(); ++Cut) {
    EXPECT_THROW(Load(*Copy, F.Bytes.substr(0, Cut)), EStreamError) << Cut;
  }
}

// Both strings must be equally long, since the binary stream stores lengths in front of its
// strings and the edit leaves those alone. Only the first match is changed.
std::string Replaced(std::string S, const std::string& From, const std::string& To) {
  EXPECT_EQ(From.size(), To.size());
  size_t At = S.find(From);
  if (At == std::string::npos) {
    ADD_FAILURE() << From;
    return S;
  }
  S.replace(At, From.size(), To);
  return S;
}

TEST_F(ChartFile, SkippedSeriesKeepTheLaterBlocksInTheirSeries) {
  auto* A = AddSeries<TLineSeries>(Form, *Chart, "Series1");
  A->Add(1);
  auto* R = AddSeries<TRadiusFileSeries>(Form, *Chart, "Series2");
  R->Radius->TempValue = 4;
  R->Add(2);
  auto* C = AddSeries<TLineSeries>(Form, *Chart, "Series3");
  C->Add(3);
  // A name that is no identifier: the series of a registered class is skipped, its block too.
  std::string Bytes = Replaced(Saved(*Chart), "\x07Series2", "\x07Se ies2");
  std::vector<std::string> Errors;
  Load(*Copy, Bytes, [&](TReader&, const std::string& M, bool& Handled) {
    Errors.push_back(M);
    Handled = true;
  });
  ASSERT_EQ(Copy->SeriesCount(), 2);
  EXPECT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Copy->GetSeries(0)->YValues()->Value(0), 1);
  EXPECT_EQ(Copy->GetSeries(1)->Name(), "Series3");
  // Had the skipped series' block not been passed over, Series3 would have received the value 2
  // from it.
  ASSERT_EQ(Copy->GetSeries(1)->Count(), 1);
  EXPECT_EQ(Copy->GetSeries(1)->YValues()->Value(0), 3);

  // A class that is not registered: its records cannot be measured, so the load ends there, with
  // the series before it loaded.
  std::string Unknown = Replaced(Saved(*Chart), "\x11TRadiusFileSeries", "\x11TRadiusFileSerieZ");
  try {
    Load(*Copy, Unknown);
    ADD_FAILURE();
  } catch (const EReadError& E) {
    EXPECT_NE(std::string(E.what()).find("class TRadiusFileSerieZ is not registered at position"),
              std::string::npos)
        << E.what();
  }
  EXPECT_EQ(GetClass("TRadiusFileSerieZ"), nullptr);
  ASSERT_GE(Copy->SeriesCount(), 1);
  EXPECT_EQ(Copy->GetSeries(0)->YValues()->Value(0), 1);
}

TEST_F(ChartFile, DataSourceLoopInAFileIsRefused) {
  auto* A = AddSeries<TLineSeries>(Form, *Chart, "Series1");
  auto* B = AddSeries<TLineSeries>(Form, *Chart, "Series2");
  auto* X = AddSeries<TLineSeries>(Form, *Chart, "Series3");
  auto* Y = AddSeries<TLineSeries>(Form, *Chart, "Series4");
  A->Add(1);
  // Two sources each, so that both are written as "DataSources" lists; then the file is edited so
  // that Series1 and Series2 name each other.
  A->SetFunction(new TAddVexFunction(&Form));
  A->AddDataSource(X);
  A->AddDataSource(Y);
  B->SetFunction(new TAddVexFunction(&Form));
  B->AddDataSource(X);
  B->AddDataSource(Y);
  B->FunctionType()->SetName("VexFunction2");
  A->FunctionType()->SetName("VexFunction1");
  std::string Bytes = Saved(*Chart);
  // Series1's list is written first: Series3 -> Series2 there; Series2's: Series3 -> Series1.
  Bytes = Replaced(Bytes, std::string("\x06\x07Series3", 9), std::string("\x06\x07Series2", 9));
  size_t Second = Bytes.find(std::string("\x06\x07Series3", 9));
  ASSERT_NE(Second, std::string::npos);
  // The match is two leading bytes and seven letters, so offset 8 is the digit at the end of
  // Series3.
  Bytes[Second + 8] = '1';
  // Without a handler the load ends with the loop named; the chart is left usable.
  try {
    Load(*Copy, Bytes);
    ADD_FAILURE();
  } catch (const EReadError& E) {
    EXPECT_NE(std::string(E.what()).find("Circular Series dependences are not allowed"), std::string::npos)
        << E.what();
  }
  Copy->Invalidate();
  // With a handler that goes on, the file loads without the looping link.
  std::vector<std::string> Errors;
  // Loads into the same Copy again, so this also shows that the failed load left nothing in the
  // way.
  Load(*Copy, Bytes, [&](TReader&, const std::string& M, bool& Handled) {
    Errors.push_back(M);
    Handled = true;
  });
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_NE(Errors[0].find("Circular Series dependences are not allowed"), std::string::npos);
  ASSERT_EQ(Copy->SeriesCount(), 4);
  TChartSeries* S1 = Copy->GetSeries(0);
  TChartSeries* S2 = Copy->GetSeries(1);
  // Series1 took Series2 as its source; the link back was refused.
  EXPECT_EQ(S1->DataSources().size(), 2u);
  EXPECT_EQ(S1->DataSource(), S2);
  // Series2 listed Series1 and Series4. Only the first link closes the loop, so the second stays
  // and becomes its first source.
  ASSERT_EQ(S2->DataSources().size(), 1u);
  EXPECT_EQ(S2->DataSource(), Copy->GetSeries(3));
  // The one stored point is kept even though the sources hold no points from which it could be
  // calculated.
  EXPECT_EQ(S1->Count(), 1);
}

// ---- files ----------------------------------------------------------------------------------------

TEST_F(ChartFile, FailedSaveKeepsTheOldFile) {
  namespace fs = std::filesystem;
  const fs::path Dir = fs::path(VEX_TEST_OUTPUT_DIR) / "chart-files";
  fs::create_directories(Dir);
  const std::string Name = (Dir / "keep.vex").string();
  AddSeries<TLineSeries>(Form, *Chart, "Series1")->Add(42);
  // Overwrites what an earlier run may have left, so the size noted next belongs to this test's
  // content.
  SaveChartFile(Chart, Name);
  const auto Before = fs::file_size(Name);

  // A series whose label getter raises halfway through the save.
  struct TFailingSeries : TLineSeries {
    using TLineSeries::TLineSeries;
    TColor GetValueColor(int I) const override {
      // The first point's colour is still delivered and the second one raises, so the save breaks
      // off after it has begun to read the series.
      if (I == 1) throw Exception("disk full");
      return TLineSeries::GetValueColor(I);
    }
  };
  auto* Bad = new TFailingSeries(&Form);
  Bad->SetName("Series2");
  Bad->SetParentChart(Chart);
  Bad->Add(1);
  Bad->Add(2);
  EXPECT_THROW(SaveChartFile(Chart, Name), Exception);
  EXPECT_EQ(fs::file_size(Name), Before);
  // A failed save must not leave a temporary file beside the old one either.
  for (const auto& E : fs::directory_iterator(Dir)) EXPECT_EQ(E.path().filename(), "keep.vex");
  LoadChartFile(Copy, Name);
  // Series2 was already in the chart when the second save failed, so a count of 1 shows that the
  // file is still the first version.
  ASSERT_EQ(Copy->SeriesCount(), 1);
  EXPECT_EQ(Copy->GetSeries(0)->YValues()->Value(0), 42);

  EXPECT_THROW(LoadChartFile(Copy, (Dir / "missing.vex").string()), EFOpenError);
  EXPECT_THROW(SaveChartFile(Chart, (Dir / "no-folder" / "x.vex").string()), EStreamError);
}

}  // namespace
}  // namespace vex
