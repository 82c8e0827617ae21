// What the stream fuzz target checks for one input; shared with the regression tests that replay
// the inputs it found.
//
// The first input byte selects the mode, the rest is the stream:
//   bit 0  an error hook that skips every entry it is told of (otherwise errors end the read)
//   bit 1  read into an existing root (otherwise the root is created from its class)
// Promises checked (a broken one is returned as a description; any other exception escapes):
//   - reading raises nothing but EReadError, and a failed read leaves nothing in the given root;
//   - what was read writes without error, and reading and writing that again gives the same bytes;
//   - a stream that converts to text gives text that converts back, to a stream with the same text;
//   - parsing any input as text raises nothing but EParserError.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "fuzz/StreamTestClasses.h"
#include "platform/classes/Filer.h"
#include "platform/classes/ObjectText.h"

namespace vex::fuzz {

inline std::string Write(TComponent& Root) {
  TMemoryStream S;
  WriteComponent(S, Root);
  return S.ToString();
}

inline void SkipAll(TReader&, const std::string&, bool& Handled) {
  Handled = true;
}

inline std::string ReadAndRewrite(const std::string& Bytes, uint8_t Mode) {
  TMemoryStream S(Bytes);
  TReader Reader(S);
  if (Mode & 1) Reader.OnError = SkipAll;
  TStreamWidget Target(nullptr);
  std::unique_ptr<TComponent> Created;
  TComponent* Root = nullptr;
  try {
    Root = Reader.ReadRootComponent((Mode & 2) ? &Target : nullptr);
  } catch (const EReadError&) {
    if (!Target.Children().empty() || Target.ComponentCount() != 0)
      return "a failed read left components behind";
    return {};
  }
  if (!(Mode & 2)) Created.reset(Root);
  const std::string Once = Write(*Root);
  TMemoryStream Again(Once);
  // Some test classes fail on purpose (TStreamBadLoad): the second read skips what the first did.
  std::unique_ptr<TComponent> Copy(ReadComponent(Again, nullptr, SkipAll));
  if (Write(*Copy) != Once) return "writing what was read, read again, gives other bytes";
  return {};
}

inline std::string ConvertText(const std::string& Bytes) {
  std::string Text;
  try {
    Text = ObjectBinaryToText(Bytes);
  } catch (const EReadError&) {
    return {};
  }
  std::string Binary;
  try {
    Binary = ObjectTextToBinary(Text);
  } catch (const EParserError& E) {
    return "the text form of a stream does not parse: " + E.Message();
  }
  if (ObjectBinaryToText(Binary) != Text) return "text to binary to text changes the text";
  return {};
}

// Runs every check on one input; empty when all promises hold.
inline std::string CheckStreamInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) return {};
  RegisterStreamTestClasses();
  const std::string Bytes(reinterpret_cast<const char*>(Data + 1), Size - 1);
  std::string Broken = ReadAndRewrite(Bytes, Data[0]);
  if (Broken.empty()) Broken = ConvertText(Bytes);
  try {
    ObjectTextToBinary(Bytes);
  } catch (const EParserError&) {
  }
  return Broken;
}

}  // namespace vex::fuzz
