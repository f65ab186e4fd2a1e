#pragma once
// A byte buffer on a standard byte stream: its size as a u32, then the bytes.
#include <istream>
#include <ostream>

namespace nDataStore {

class tBuffer;

void WriteStreamBuffer(std::ostream& stream, const tBuffer& buffer);
// Appends the bytes to the buffer; throws nException::tOutOfBounds (upper bound: the
// bytes read, value: the length announced) when the stream ends first.
void ReadStreamBuffer(std::istream& stream, tBuffer& buffer);

}  // namespace nDataStore
