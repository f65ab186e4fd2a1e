#pragma once
// A unique name: the byte string under which a switch object is published (any byte
// values, no terminator; empty is no name). Ordered by the bytes as unsigned values, a
// proper prefix first; that is the key order of the directories' name tables.
//
// Built from text, a name is cut at a zero byte. Of<T>(text) is the text followed by
// the class's qualified name from its class key, the same in every process;
// ServerName<T>() is the name of a server's relay class.
//
// Body: u32 byte count, then the bytes. A count above kMaxStreamBytes, or beyond the
// bytes left in the stream, throws nException::tOutOfBounds before room is reserved.
//
// Every member takes the name's own lock; comparisons and copies read the other name
// under its lock first, then take their own.
#include "common/DataStore/Streamable.h"
#include "common/Thread/Optex.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace nSwitch {

class tUniqueName : public nDataStore::tStreamable {
    QV_CLASS_KEY(tUniqueName, ".?AVtUniqueName@nSwitch@@")

public:
    static constexpr uint32_t kMaxStreamBytes = 1024;

    tUniqueName();
    // The text of second, then the text of first.
    tUniqueName(std::string_view first, std::string_view second);
    tUniqueName(const tUniqueName& other);
    tUniqueName& operator=(const tUniqueName& other);
    ~tUniqueName() override;

    // The text followed by the class's qualified name.
    template <class T>
    static tUniqueName Of(std::string_view text)
    {
        return tUniqueName(T::StaticClassKey().QualifiedName(), text);
    }

    bool operator==(const tUniqueName& other) const;
    bool operator<(const tUniqueName& other) const;

    // The characters before the terminator.
    void SetFromCString(const char* text);
    // The bytes as they are, zero bytes included.
    void SetBytes(std::string_view bytes);
    std::string GetBytes() const;
    bool IsEmpty() const;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    // The bytes as characters, nothing added.
    friend std::ostream& operator<<(std::ostream& out, const tUniqueName& name);

private:
    mutable tOptex fLock;
    std::string fName;
};

// The name of the server whose relay is of class T: " *~Server~* " and the class's name.
template <class T>
tUniqueName ServerName()
{
    return tUniqueName::Of<T>(" *~Server~* ");
}

}  // namespace nSwitch
