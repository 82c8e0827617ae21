#include "storage/PointBlocks_p.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/ValueList.h"
#include "storage/ChartFile.h"

namespace vex::storage {
namespace {

static_assert(std::endian::native == std::endian::little, "point blocks are copied as little-endian");

// Bytes are gathered in chunks of this size: large enough that a stream call costs nothing per
// point, small enough to stay in the cache.
constexpr size_t kChunkBytes = 256 * 1024;

class TBlockOutput {
 public:
  explicit TBlockOutput(TStream& S) : FStream(S) { FBuf.reserve(kChunkBytes); }
  ~TBlockOutput() = default;
  void Room(size_t N) {
    if (FBuf.size() + N > kChunkBytes) Flush();
  }
  void Bytes(const void* P, size_t N) {
    const auto* B = static_cast<const uint8_t*>(P);
    FBuf.insert(FBuf.end(), B, B + N);
  }
  void Double(double V) { Bytes(&V, 8); }
  void Flush() {
    if (!FBuf.empty()) FStream.WriteBuffer(FBuf.data(), FBuf.size());
    FBuf.clear();
  }

 private:
  TStream& FStream;
  std::vector<uint8_t> FBuf;
};

class TBlockInput {
 public:
  TBlockInput(TStream& S, const std::string& SeriesName)
      : FStream(S), FName(SeriesName), FBase(S.Position()), FLeft(S.Remaining()) {}
  // The stream is left just after the block: bytes read ahead go back.
  ~TBlockInput() {
    if (FLen > FPos) {
      try {
        FStream.Seek(-static_cast<int64_t>(FLen - FPos), soCurrent);
      } catch (const Exception&) {  // a stream that cannot go back was read to its end anyway
      }
    }
  }
  // Bytes that remain in the stream and the buffer together.
  int64_t Remaining() const { return FLeft + static_cast<int64_t>(FLen - FPos); }
  int64_t Position() const { return FBase - static_cast<int64_t>(FLen - FPos); }
  const uint8_t* Take(size_t N) {
    if (FLen - FPos < N) Fill(N);
    const uint8_t* P = FBuf.data() + FPos;
    FPos += N;
    return P;
  }
  uint8_t Byte() { return *Take(1); }
  double Double() {
    double V;
    std::memcpy(&V, Take(8), 8);
    return V;
  }
  [[noreturn]] void Fail(const std::string& What) const { Fail(What, Position()); }
  [[noreturn]] void Fail(const std::string& What, int64_t At) const {
    throw EReadError("Invalid points of series " + FName + " in the chart file: " + What + " at position " +
                         std::to_string(At),
                     At);
  }

 private:
  void Fill(size_t N) {
    size_t Have = FLen - FPos;
    if (static_cast<int64_t>(N - Have) > FLeft) Fail("the file ends inside the block");
    // An empty buffer has no data pointer to move from (memmove requires one even for 0 bytes).
    if (Have > 0) std::memmove(FBuf.data(), FBuf.data() + FPos, Have);
    FPos = 0;
    FLen = Have;
    size_t Want = std::max(N, kChunkBytes);
    Want = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(Want - Have), FLeft));
    if (FBuf.size() < Have + Want) FBuf.resize(Have + Want);
    FStream.ReadBuffer(FBuf.data() + Have, Want);
    FLen += Want;
    FLeft -= static_cast<int64_t>(Want);
    FBase += static_cast<int64_t>(Want);
  }

  TStream& FStream;
  const std::string& FName;
  int64_t FBase;  // stream position just after the buffered bytes
  int64_t FLeft;  // bytes not yet buffered
  std::vector<uint8_t> FBuf;
  size_t FLen = 0, FPos = 0;
};

// Whether the position of every point is its index: such positions need not be stored.
bool PositionsAreIndexes(const TChartSeries& S) {
  std::span<const double> P = S.PositionValueList()->RawValues();
  if (P.empty()) return true;
  for (size_t I = 0; I < P.size(); ++I)
    if (P[I] != static_cast<double>(I)) return false;
  return true;
}

}  // namespace

std::string CutLabel(const std::string& Text, size_t Max) {
  if (Text.size() <= Max) return Text;
  size_t N = Max;
  // Step back over continuation bytes (10xxxxxx) to the start of the sequence that is cut.
  while (N > 0 && (static_cast<uint8_t>(Text[N]) & 0xC0) == 0x80) --N;
  return Text.substr(0, N);
}

uint8_t PointBlockFlags(const TChartSeries& S) {
  uint8_t Flags = 0;
  const int N = S.Count();
  if (N > 0 && !PositionsAreIndexes(S)) Flags |= kPointsHavePositions;
  const TColor Own = S.SeriesColor();
  for (int I = 0; I < N; ++I) {
    TColor C = S.GetValueColor(I);
    if (C != clDefaultColor && C != Own) {
      Flags |= kPointsHaveColors;
      break;
    }
  }
  if (S.HasPointLabels())
    for (int I = 0; I < N; ++I)
      if (!S.PointLabel(I).empty()) {
        Flags |= kPointsHaveLabels;
        break;
      }
  return Flags;
}

void WritePointBlock(const TChartSeries& S, TStream& Stream) {
  const uint8_t Flags = PointBlockFlags(S);
  const int N = S.Count();
  TBlockOutput Out(Stream);
  Out.Bytes(&Flags, 1);
  const int32_t Count = N;
  Out.Bytes(&Count, 4);
  // Stored values, before the multipliers: see ChartFile.h.
  std::span<const double> Pos = S.PositionValueList()->RawValues();
  std::span<const double> Val = S.MandatoryValueList()->RawValues();
  std::vector<std::span<const double>> Extra;
  for (size_t K = 2; K < S.ValueLists().size(); ++K) Extra.push_back(S.ValueLists()[K]->RawValues());
  const size_t Fixed = size_t{8} + ((Flags & kPointsHavePositions) ? 8u : 0u) +
                       ((Flags & kPointsHaveColors) ? 4u : 0u) + 8 * Extra.size();
  const bool Labels = Flags & kPointsHaveLabels;
  for (int I = 0; I < N; ++I) {
    const size_t U = static_cast<size_t>(I);
    Out.Room(Fixed + (Labels ? 1 + kMaxLabelBytes : 0));
    if (Flags & kPointsHavePositions) Out.Double(Pos[U]);
    Out.Double(Val[U]);
    if (Flags & kPointsHaveColors) {
      const uint32_t C = static_cast<uint32_t>(S.GetValueColor(I));
      Out.Bytes(&C, 4);
    }
    if (Labels) {
      const std::string L = CutLabel(S.PointLabel(I));
      const uint8_t Len = static_cast<uint8_t>(L.size());
      Out.Bytes(&Len, 1);
      Out.Bytes(L.data(), L.size());
    }
    for (const auto& E : Extra) Out.Double(E[U]);
  }
  Out.Flush();
}

void ReadPointBlock(TChartSeries* S, int ExtraLists, const std::string& Name, TStream& Stream) {
  TBlockInput In(Stream, Name);
  if (In.Remaining() < 5) In.Fail("the file ends before the block");
  const int64_t FlagsAt = In.Position();
  const uint8_t Flags = In.Byte();
  if (Flags & ~(kPointsHavePositions | kPointsHaveColors | kPointsHaveLabels))
    In.Fail("unknown flags " + std::to_string(Flags), FlagsAt);
  const int64_t CountAt = In.Position();
  int32_t N;
  std::memcpy(&N, In.Take(4), 4);
  if (S) ExtraLists = static_cast<int>(S->ValueLists().size()) - 2;
  const bool HasPos = Flags & kPointsHavePositions, HasColor = Flags & kPointsHaveColors,
             HasLabel = Flags & kPointsHaveLabels;
  // The smallest record: a label takes at least its length byte.
  const int64_t MinRecord = 8 + (HasPos ? 8 : 0) + (HasColor ? 4 : 0) + (HasLabel ? 1 : 0) + 8 * ExtraLists;
  if (N < 0) In.Fail("negative point count " + std::to_string(N), CountAt);
  if (static_cast<int64_t>(N) > In.Remaining() / MinRecord)
    In.Fail("point count " + std::to_string(N) + " needs more bytes than the " +
                std::to_string(In.Remaining()) + " that remain",
            CountAt);
  if (!S) {
    for (int32_t I = 0; I < N; ++I) {
      In.Take(static_cast<size_t>(MinRecord - (HasLabel ? 1 : 0)) - 8 * static_cast<size_t>(ExtraLists));
      if (HasLabel) In.Take(In.Byte());
      In.Take(8 * static_cast<size_t>(ExtraLists));
    }
    return;
  }
  S->Clear();
  // The count has been checked against what remains, so this reserves no more than the file holds.
  for (const auto& L : S->ValueLists()) L->Reserve(N);
  TChartValueList* const* Lists = nullptr;
  std::vector<TChartValueList*> Extra;
  for (size_t K = 2; K < S->ValueLists().size(); ++K) Extra.push_back(S->ValueLists()[K].get());
  Lists = Extra.data();
  const bool YMandatory = S->IsYMandatory();
  if (ExtraLists == 0) {
    // Points without extra lists go to the series a chunk at a time through its whole-array add:
    // the same points as one AddXY (or Add, whose position is the count) each, without the
    // per-point bookkeeping. A chunk is small enough that its values stay in the cache between
    // decoding and adding, and bounds the memory the copy takes whatever the file's size.
    constexpr int32_t kChunk = 1 << 14;
    std::vector<double> Pos, Val;
    std::vector<std::string> Labels;
    std::vector<TColor> Colors;
    const size_t ValueAt = HasPos ? 8 : 0, ColorAt = ValueAt + 8, Record = ColorAt + (HasColor ? 4 : 0);
    for (int32_t First = 0; First < N; First += kChunk) {
      const int32_t Count = std::min(kChunk, N - First);
      const size_t Points = static_cast<size_t>(Count);
      Pos.resize(Points);
      Val.resize(Points);
      Labels.resize(HasLabel ? Points : 0);
      Colors.resize(HasColor ? Points : 0);
      if (!HasLabel) {
        // Records of one size: the chunk's bytes are taken at once and decoded in one pass.
        const uint8_t* R = In.Take(Points * Record);
        if (HasPos && !HasColor) {
          for (size_t I = 0; I < Points; ++I, R += Record) {
            std::memcpy(&Pos[I], R, 8);
            std::memcpy(&Val[I], R + 8, 8);
          }
        } else {
          for (size_t I = 0; I < Points; ++I, R += Record) {
            if (HasPos) std::memcpy(&Pos[I], R, 8);
            std::memcpy(&Val[I], R + ValueAt, 8);
            if (HasColor) {
              uint32_t Raw;
              std::memcpy(&Raw, R + ColorAt, 4);
              Colors[I] = static_cast<TColor>(Raw);
            }
          }
        }
      }
      for (size_t I = 0; HasLabel && I < Points; ++I) {
        if (HasPos) Pos[I] = In.Double();
        Val[I] = In.Double();
        if (HasColor) {
          uint32_t Raw;
          std::memcpy(&Raw, In.Take(4), 4);
          Colors[I] = static_cast<TColor>(Raw);
        }
        const uint8_t Len = In.Byte();
        const uint8_t* Text = In.Take(Len);
        Labels[I].assign(reinterpret_cast<const char*>(Text), Len);
      }
      if (!HasPos) {
        // Add places a point at the count of points before it.
        const double At = S->Count();
        for (size_t I = 0; I < Points; ++I) Pos[I] = At + static_cast<double>(I);
      }
      if (YMandatory)
        S->AddXY(Pos, Val, Labels, Colors);
      else
        S->AddXY(Val, Pos, Labels, Colors);
    }
    return;
  }
  std::string Label;
  for (int32_t I = 0; I < N; ++I) {
    const double P = HasPos ? In.Double() : 0;
    const double V = In.Double();
    TColor C = clDefaultColor;
    if (HasColor) {
      uint32_t Raw;
      std::memcpy(&Raw, In.Take(4), 4);
      C = static_cast<TColor>(Raw);
    }
    Label.clear();
    if (HasLabel) {
      const uint8_t Len = In.Byte();
      const uint8_t* Text = In.Take(Len);
      Label.assign(reinterpret_cast<const char*>(Text), Len);
    }
    for (int K = 0; K < ExtraLists; ++K) Lists[K]->TempValue = In.Double();
    // AddXY puts the extra lists' TempValue in at the new point's index itself.
    if (HasPos)
      YMandatory ? S->AddXY(P, V, Label, C) : S->AddXY(V, P, Label, C);
    else
      S->Add(V, Label, C);
  }
}

}  // namespace vex::storage
