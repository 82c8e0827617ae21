#include "storage/ChartFile.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#include "chart/SeriesTypes.h"
#include "engine/Functions.h"
#include "engine/Series.h"
#include "platform/classes/ObjectText.h"
#include "platform/classes/Properties.h"
#include "storage/PointBlocks_p.h"
#include "storage/PointText_p.h"

namespace vex {

VEX_IMPLEMENT_CLASS_NOPROPS(TODBCChart, TChart)

namespace {

const bool ODBCChartRegistered = (RegisterClass(TODBCChart::StaticClass()), true);

constexpr const char* kWrongFormat = "Wrong *.VEX file format";
constexpr const char* kInvalidChart = "Invalid Chart in *.VEX file";
// The reader's message for a component whose Loaded raised (platform/classes/Reader.cpp).
constexpr std::string_view kLoadedFailure = "Error loading ";
// Editors may begin a UTF-8 text with this byte-order mark.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// ---- resetting a chart to its defaults ------------------------------------------------------------

// Copies one property's value from Fresh to Target when they differ; false when the setter raised
// (another property may have to change first: an axis minimum above the old maximum).
bool CopyProperty(const TPropInfo& P, TPersistent& Target, const TPersistent& Fresh, int Depth);

void CopyProperties(TPersistent& Target, const TPersistent& Fresh, int Depth, bool SkipName) {
  // Nested objects are bounded as the stream bounds them.
  if (Depth > kMaxStreamNesting || &Target.ClassType() != &Fresh.ClassType()) return;
  std::vector<const TPropInfo*> Retry;
  for (const TPropInfo* P : Target.ClassType().Properties()) {
    if (SkipName && SameText(P->Name, "Name")) continue;
    if (!CopyProperty(*P, Target, Fresh, Depth)) Retry.push_back(P);
  }
  for (const TPropInfo* P : Retry) CopyProperty(*P, Target, Fresh, Depth);
}

bool CopyProperty(const TPropInfo& P, TPersistent& Target, const TPersistent& Fresh, int Depth) {
  try {
    switch (P.Kind) {
      case pkObject: {
        TPersistent* T = P.GetObject ? P.GetObject(Target) : nullptr;
        const TPersistent* F = P.GetObject ? P.GetObject(Fresh) : nullptr;
        if (T && F) CopyProperties(*T, *F, Depth + 1, false);
        return true;
      }
      case pkComponent:
        if (P.SetComponent && P.GetObject && P.GetObject(Target) && !P.GetObject(Fresh))
          P.SetComponent(Target, nullptr);
        return true;
      case pkFloat:
        if (P.SetFloat &&
            std::bit_cast<uint64_t>(P.GetFloat(Target)) != std::bit_cast<uint64_t>(P.GetFloat(Fresh)))
          P.SetFloat(Target, P.GetFloat(Fresh));
        return true;
      case pkString:
        if (P.SetStr && P.GetStr(Target) != P.GetStr(Fresh)) P.SetStr(Target, P.GetStr(Fresh));
        return true;
      default:
        if (P.SetOrd && P.GetOrd(Target) != P.GetOrd(Fresh)) P.SetOrd(Target, P.GetOrd(Fresh));
        return true;
    }
  } catch (const Exception&) {
    return false;
  }
}

// ---- what the component stream brought ------------------------------------------------------------

// One child of the chart in the stream that has a point block, in stream order.
struct TSeriesEntry {
  TChartSeries* Series = nullptr;     // nullptr: the entry was skipped
  const TClassInfo* Class = nullptr;  // the registered class of a skipped entry
  std::string ClassName, Name;
};

// A skipped entry whose class is registered but not a series had no block; one whose class is
// not registered may have had one (see ReadBlocks).
bool MayHaveBlock(const std::string& ClassName, const TClassInfo*& Class) {
  Class = GetClass(ClassName);
  return !Class || Class->InheritsFrom(TChartSeries::StaticClass());
}

int ExtraListsOf(const TClassInfo& Class) {
  if (!Class.CanCreate()) return 0;
  std::unique_ptr<TComponent> Probe(Class.CreateComponent(nullptr));
  auto* S = dynamic_cast<TChartSeries*>(Probe.get());
  return S ? static_cast<int>(S->ValueLists().size()) - 2 : 0;
}

void ReadBlocks(TCustomChart& Chart, const std::vector<TSeriesEntry>& Entries, TStream& Stream) {
  for (const TSeriesEntry& E : Entries) {
    TChartSeries* S = E.Series;
    // A series that did not stay in the chart is treated as skipped, so later blocks keep their series.
    const auto& List = Chart.SeriesList();
    if (S && std::find(List.begin(), List.end(), S) == List.end()) S = nullptr;
    const std::string Name = E.Name.empty() ? E.ClassName : E.Name;
    if (S) {
      storage::ReadPointBlock(S, 0, Name, Stream);
      continue;
    }
    if (E.Class) {
      storage::ReadPointBlock(nullptr, ExtraListsOf(*E.Class), Name, Stream);
      continue;
    }
    // A class that is not registered: nothing tells how long its records are. At the end of the
    // file it was a child without points; otherwise the load cannot go on without misreading.
    if (Stream.Remaining() == 0) return;
    const int64_t At = Stream.Position();
    throw EReadError("The points of " + Name + " in the chart file cannot be read: class " + E.ClassName +
                         " is not registered at position " + std::to_string(At),
                     At);
  }
}

// The text form names each section's series and says how many extra values its points have, so
// that sections of classes that are not registered can be dropped too.
void ReadTextBlocks(TCustomChart& Chart, const std::vector<TSeriesEntry>& Entries,
                    storage::TPointTextReader& In) {
  for (const TSeriesEntry& E : Entries) {
    TChartSeries* S = E.Series;
    const auto& List = Chart.SeriesList();
    if (S && std::find(List.begin(), List.end(), S) == List.end()) S = nullptr;
    // As in the binary form, a child of a class that is not registered may have had no points.
    if (!S && !E.Class && In.AtEnd()) return;
    In.ReadSection(S, S || !E.Class ? -1 : ExtraListsOf(*E.Class), E.Name, E.ClassName);
  }
  if (!In.AtEnd()) In.FailTrailing();
}

// The reader creates the series owned by the chart; a chart on a form gives them to the form, as
// if they had been placed there. Taking a series from the chart's components drops it from the
// series list, so each goes back in its place; this is done before the points are read, so that
// what joining a chart does to a series (a refill from its source) does not touch them.
void MoveSeriesToChartOwner(TCustomChart& Chart) {
  TComponent* Form = Chart.Owner();
  if (!Form) return;
  const std::vector<TChartSeries*> Order = Chart.SeriesList();
  // An owner tells its components of each one it lets go, and a series drops a source it hears
  // of: the links are noted here and made again once every series has moved.
  std::vector<std::vector<TComponent*>> Sources;
  for (TChartSeries* S : Order) Sources.push_back(S->DataSources());
  for (TChartSeries* S : Order) {
    if (S->Owner() == Form) continue;
    if (TComponent* Old = S->Owner()) Old->RemoveComponent(S);
    // A name the form already uses ("Series1" of another chart) is replaced by a free one.
    if (!S->Name().empty() && Form->FindComponent(S->Name())) S->SetName(UniqueSeriesName(Form));
    Form->InsertComponent(S);
  }
  for (TChartSeries* S : Order) {
    const auto& List = Chart.SeriesList();
    if (std::find(List.begin(), List.end(), S) == List.end()) Chart.AddSeries(S);
  }
  for (size_t I = 0; I < Order.size(); ++I) {
    TChartSeries* S = Order[I];
    if (S->DataSources() == Sources[I]) continue;
    for (TComponent* C : std::vector<TComponent*>(S->DataSources())) S->RemoveDataSource(C);
    for (TComponent* C : Sources[I]) S->AddDataSource(C);
  }
}

// Drawing is held while the chart is rebuilt; one repaint follows.
class TRepaintHold {
 public:
  explicit TRepaintHold(TCustomChart& C) : FChart(C), FWas(C.AutoRepaint) { C.AutoRepaint = false; }
  ~TRepaintHold() {
    FChart.AutoRepaint = FWas;
    FChart.Invalidate();
  }

 private:
  TCustomChart& FChart;
  bool FWas;
};

}  // namespace

void ResetChartToDefaults(TCustomChart& Chart) {
  std::unique_ptr<TComponent> Fresh(Chart.ClassType().CreateComponent(nullptr));
  CopyProperties(Chart, *Fresh, 1, true);
}

// ---- the reader -------------------------------------------------------------------------------------

TChartReader::TChartReader(TStream& Stream, TCustomChart& Chart, TReaderError OnChartError)
    : TReader(Stream), FChart(Chart), FOnChartError(std::move(OnChartError)) {
  OnError = [this](TReader& R, const std::string& Message, bool& Handled) {
    if (FOnChartError) {
      FOnChartError(R, Message, Handled);
      return;
    }
    // A property or component the chart cannot take is skipped; a failed Loaded (a data-source
    // loop in the file) is not an entry that can be skipped, and ends the load.
    Handled = !std::string_view(Message).starts_with(kLoadedFailure);
  };
  // References are written relative to the series' owner ("Form1.Series1"); while the file is
  // read every series belongs to the chart, so the first part of such a name means the chart.
  OnFindGlobalComponent = [this](std::string_view) -> TComponent* { return &FChart; };
}

// ---- saving -----------------------------------------------------------------------------------------

std::optional<TChartFileForm> ChartFileFormOf(std::string_view Head) {
  if (Head.size() >= 2 &&
      (static_cast<uint8_t>(Head[0]) | (static_cast<uint8_t>(Head[1]) << 8)) == kChartFileSignature)
    return cfBinary;
  if (Head.starts_with(kUtf8Mark)) Head.remove_prefix(kUtf8Mark.size());
  const std::string_view Magic = storage::kChartTextMagic;
  if (Head.size() > Magic.size() && Head.starts_with(Magic) && Head[Magic.size()] == ' ') return cfText;
  return std::nullopt;
}

void SaveChartStream(TCustomChart* Chart, TStream& Stream, TChartFileForm Form) {
  if (!Chart) throw Exception(kInvalidChart);
  if (Form == cfText) {
    TMemoryStream Binary;
    {
      TWriter W(Binary);
      W.WriteRootComponent(*Chart);
      W.FlushBuffer();
    }
    Binary.SetPosition(0);
    const std::string Head =
        std::string(storage::kChartTextMagic) + " " + std::to_string(storage::kChartTextVersion) + "\n";
    Stream.WriteBuffer(Head.data(), Head.size());
    ObjectBinaryToText(Binary, Stream);
    for (TChartSeries* S : Chart->SeriesList()) storage::WritePointText(*S, Stream);
    return;
  }
  Stream.WriteUInt16(kChartFileSignature);
  Stream.WriteUInt16(kChartFileVersion);
  {
    TWriter W(Stream);
    W.WriteRootComponent(*Chart);
    W.FlushBuffer();
  }
  for (TChartSeries* S : Chart->SeriesList()) storage::WritePointBlock(*S, Stream);
}

void SaveChartFile(TCustomChart* Chart, const std::string& FileName, TChartFileForm Form) {
  if (!Chart) throw Exception(kInvalidChart);
  TReplaceFileStream F(FileName);
  SaveChartStream(Chart, F, Form);
  F.Commit();
}

// ---- loading ----------------------------------------------------------------------------------------

namespace {

// Reads the component stream into the chart, reset to its defaults and without its series; the
// chart's series go to its owner. Returns the series entries of the stream, in order.
std::vector<TSeriesEntry> ReadChartComponents(TCustomChart& Chart, TStream& Stream,
                                              const TReaderError& OnError) {
  Chart.DestroyAllSeries();
  // Only values that differ from the defaults are in the file: the chart starts from its defaults.
  ResetChartToDefaults(Chart);
  std::vector<TSeriesEntry> Entries;
  {
    TChartReader R(Stream, Chart, OnError);
    R.OnComponentRead = [&](TReader&, TComponent* Parent, const std::string& ClassName,
                            const std::string& Name, TComponent* C) {
      if (Parent != &Chart) return;
      TSeriesEntry E{dynamic_cast<TChartSeries*>(C), nullptr, ClassName, Name};
      if (C && !E.Series) return;  // a child control of the chart
      if (!C && !MayHaveBlock(ClassName, E.Class)) return;
      Entries.push_back(std::move(E));
    };
    R.ReadRootComponent(&Chart);
  }
  MoveSeriesToChartOwner(Chart);
  return Entries;
}

// Text followed by all that remains of the stream: room for what the stream says remains, then
// more as long as it gives more (a stream that cannot tell its size).
std::string ReadRest(TStream& Stream, std::string Text) {
  size_t Have = Text.size();
  Text.resize(Have + static_cast<size_t>(Stream.Remaining()));
  while (Have < Text.size()) {
    const size_t N = Stream.Read(Text.data() + Have, Text.size() - Have);
    if (N == 0) break;
    Have += N;
  }
  Text.resize(Have);
  char More[16 * 1024];
  for (size_t N; (N = Stream.Read(More, sizeof More)) > 0;) Text.append(More, N);
  return Text;
}

void LoadChartText(TCustomChart& Chart, std::string_view Text, const TReaderError& OnError) {
  const size_t First = Text.starts_with(kUtf8Mark) ? kUtf8Mark.size() : 0;
  const size_t Nl = Text.find('\n', First);
  std::string_view Line =
      Text.substr(First, Nl == std::string_view::npos ? std::string_view::npos : Nl - First);
  while (!Line.empty() && (Line.back() == '\r' || Line.back() == ' ' || Line.back() == '\t'))
    Line.remove_suffix(1);
  const size_t VersionAt = storage::kChartTextMagic.size() + 1;
  const std::string_view Version = Line.size() > VersionAt ? Line.substr(VersionAt) : std::string_view();
  if (Version != std::to_string(storage::kChartTextVersion))
    throw EParserError("The text chart file is of version '" + std::string(Version) +
                           "'; this library reads version " + std::to_string(storage::kChartTextVersion) +
                           " on line 1",
                       static_cast<int64_t>(First));
  if (Nl == std::string_view::npos)
    throw EParserError("The text chart file ends after its first line on line 1",
                       static_cast<int64_t>(Text.size()));
  // The component part is converted before the chart is touched: a fault there changes nothing.
  const size_t ObjectStart = Nl + 1;
  TMemoryStream Components;
  const size_t Used =
      ObjectTextToBinary(Text.substr(ObjectStart), Components, 2, static_cast<int64_t>(ObjectStart));
  const size_t PointsStart = ObjectStart + Used;
  const int PointsLine =
      2 + static_cast<int>(std::count(Text.begin() + static_cast<ptrdiff_t>(ObjectStart),
                                      Text.begin() + static_cast<ptrdiff_t>(PointsStart), '\n'));
  Components.SetPosition(0);
  TRepaintHold Hold(Chart);
  const std::vector<TSeriesEntry> Entries = ReadChartComponents(Chart, Components, OnError);
  storage::TPointTextReader In(Text, PointsStart, PointsLine);
  ReadTextBlocks(Chart, Entries, In);
}

}  // namespace

void LoadChartStream(TCustomChart* Chart, TStream& Stream, const TReaderError& OnError) {
  // Enough bytes to tell the forms apart: the text form's first line with a byte-order mark.
  char Head[3 + storage::kChartTextMagic.size() + 1] = {};
  size_t Got = 0;
  // Two bytes decide for the binary form, which is then read on from the stream as it is.
  while (Got < 2) {
    const size_t N = Stream.Read(Head + Got, 2 - Got);
    if (N == 0) break;
    Got += N;
  }
  std::optional<TChartFileForm> Form = ChartFileFormOf(std::string_view(Head, Got));
  if (!Form && Got == 2) {
    while (Got < sizeof Head) {
      const size_t N = Stream.Read(Head + Got, sizeof Head - Got);
      if (N == 0) break;
      Got += N;
    }
    Form = ChartFileFormOf(std::string_view(Head, Got));
  }
  if (!Form) throw Exception(kWrongFormat);
  if (!Chart) throw Exception(kInvalidChart);
  if (*Form == cfText) {
    // A text held in memory is read where it is; any other is read whole first.
    if (auto* M = dynamic_cast<TMemoryStream*>(&Stream)) {
      const int64_t Start = M->Position() - static_cast<int64_t>(Got);
      const std::string_view Text(reinterpret_cast<const char*>(M->Memory()) + Start,
                                  static_cast<size_t>(M->Size() - Start));
      M->Seek(0, soEnd);
      LoadChartText(*Chart, Text, OnError);
      return;
    }
    LoadChartText(*Chart, ReadRest(Stream, std::string(Head, Got)), OnError);
    return;
  }
  uint8_t Version[2];
  const size_t GotVersion = Stream.Read(Version, 2);
  if (GotVersion < 2)
    throw EReadError("The chart file ends inside its header at position " + std::to_string(2 + GotVersion),
                     static_cast<int64_t>(2 + GotVersion));

  TRepaintHold Hold(*Chart);
  const std::vector<TSeriesEntry> Entries = ReadChartComponents(*Chart, Stream, OnError);
  ReadBlocks(*Chart, Entries, Stream);
}

void LoadChartFileWithHandler(TCustomChart* Chart, const std::string& FileName, const TReaderError& OnError) {
  TFileStream F(FileName, fmOpenRead);
  LoadChartStream(Chart, F, OnError);
}

void LoadChartFile(TCustomChart* Chart, const std::string& FileName) {
  LoadChartFileWithHandler(Chart, FileName, {});
}

}  // namespace vex
