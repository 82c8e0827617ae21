// Compares a rendered picture with a reference image kept in tests/data/. A pixel differs when
// any channel is off by more than ChannelTolerance; the picture matches when at most
// MaxDifferentShare of its pixels differ (text antialiasing may vary slightly between font
// builds). On a mismatch the actual picture is written next to the test output for inspection;
// with VEX_UPDATE_REFERENCES=1 in the environment the reference itself is (re)written.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/graphics/Bitmap.h"

namespace vex::test {

struct TImageTolerance {
  int ChannelTolerance = 48;
  double MaxDifferentShare = 0.005;
};

inline std::string ReferencePath(const std::string& Name) {
  return std::string(VEX_TEST_DATA_DIR) + "/" + Name + ".png";
}

inline ::testing::AssertionResult MatchesReference(TBitmap& Actual, const std::string& Name,
                                                   TImageTolerance Tolerance = {}) {
  std::string Path = ReferencePath(Name);
  const char* Update = std::getenv("VEX_UPDATE_REFERENCES");
  if (Update && std::string(Update) == "1") {
    Actual.SaveToFile(Path);
    return ::testing::AssertionSuccess() << "reference written: " << Path;
  }
  std::filesystem::create_directories(VEX_TEST_OUTPUT_DIR);
  std::string ActualPath = std::string(VEX_TEST_OUTPUT_DIR) + "/" + Name + ".actual.png";
  if (!std::filesystem::exists(Path)) {
    Actual.SaveToFile(ActualPath);
    return ::testing::AssertionFailure() << "no reference image " << Path << " (picture written to "
                                         << ActualPath << "; run with VEX_UPDATE_REFERENCES=1 to adopt it)";
  }
  TBitmap Expected;
  Expected.LoadFromFile(Path);
  if (Expected.Width() != Actual.Width() || Expected.Height() != Actual.Height()) {
    Actual.SaveToFile(ActualPath);
    return ::testing::AssertionFailure()
           << "size " << Actual.Width() << "x" << Actual.Height() << " differs from the " << Expected.Width()
           << "x" << Expected.Height() << " of " << Path;
  }
  long Different = 0, Total = static_cast<long>(Actual.Width()) * Actual.Height();
  for (int Y = 0; Y < Actual.Height(); ++Y)
    for (int X = 0; X < Actual.Width(); ++X) {
      TColor A = Actual.Canvas()->GetPixel(X, Y), E = Expected.Canvas()->GetPixel(X, Y);
      for (int Shift : {0, 8, 16})
        if (std::abs(((A >> Shift) & 0xFF) - ((E >> Shift) & 0xFF)) > Tolerance.ChannelTolerance) {
          ++Different;
          break;
        }
    }
  double Share = static_cast<double>(Different) / static_cast<double>(Total);
  if (Share > Tolerance.MaxDifferentShare) {
    Actual.SaveToFile(ActualPath);
    return ::testing::AssertionFailure()
           << Different << " of " << Total << " pixels (" << Share * 100 << " %) differ from " << Path
           << "; the picture is in " << ActualPath;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace vex::test
