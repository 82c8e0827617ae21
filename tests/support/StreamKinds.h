// Counts the value kinds of a component stream: every value of every property of every component,
// nested lists and collection items included (binary values count as one, their bytes unread).
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/classes/Filer.h"
#include "platform/classes/Stream.h"

namespace vex::test {

using TKindCounts = std::map<int, int>;

namespace detail {

inline bool IsIntegerKind(TValueType T) {
  return T == vaInt8 || T == vaInt16 || T == vaInt32 || T == vaInt64;
}

inline void CountValue(TReader& R, TKindCounts& Kinds) {
  const TValueType T = R.NextValue();
  ++Kinds[T];
  if (T == vaList) {
    R.ReadValue();
    while (!R.EndOfList()) CountValue(R, Kinds);
    R.ReadListEnd();
  } else if (T == vaCollection) {
    R.ReadValue();
    while (!R.EndOfList()) {
      if (IsIntegerKind(R.NextValue())) CountValue(R, Kinds);
      R.ReadListBegin();
      while (!R.EndOfList()) {
        R.ReadStr();
        CountValue(R, Kinds);
      }
      R.ReadListEnd();
    }
    R.ReadListEnd();
  } else {
    R.SkipValue();
  }
}

inline void CountComponent(TReader& R, TKindCounts& Kinds) {
  uint8_t Flags;
  int64_t ChildPos;
  R.ReadPrefix(Flags, ChildPos);
  R.ReadStr();
  R.ReadStr();
  while (!R.EndOfList()) {
    R.ReadStr();
    CountValue(R, Kinds);
  }
  R.ReadListEnd();
  while (!R.EndOfList()) CountComponent(R, Kinds);
  R.ReadListEnd();
}

}  // namespace detail

// The kinds of a whole stream (signature and one component), with how often each occurs.
inline TKindCounts ValueKindsOf(const std::string& Bytes) {
  TMemoryStream S(Bytes);
  TReader R(S);
  R.ReadSignature();
  TKindCounts Kinds;
  detail::CountComponent(R, Kinds);
  EXPECT_EQ(R.Position(), static_cast<int64_t>(Bytes.size())) << "the walk missed part of the stream";
  return Kinds;
}

// Whether every kind is one that readers of the classic stream know: all up to the UTF-8 string.
// The 8-byte double kind came later; a reader without it misreads it and loses the rest.
inline ::testing::AssertionResult OnlyClassicKinds(const TKindCounts& Kinds) {
  for (const auto& [Kind, Count] : Kinds)
    if (Kind > vaUTF8String)
      return ::testing::AssertionFailure() << "value kind " << Kind << " written " << Count << " times";
  return ::testing::AssertionSuccess();
}

}  // namespace vex::test
