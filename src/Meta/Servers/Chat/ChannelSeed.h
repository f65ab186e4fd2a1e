#pragma once
// The base name of an IRC channel the chat server makes. A plain seed's channel is "#"
// and the base name; a decorated one's is "#", the base name, "@" and the campaign's
// name, read afresh at every call (the decoration it stores is not used for the name).
// Every space is dropped from the whole.
#include <string>

namespace nChat {

class tChannelSeed {
public:
    explicit tChannelSeed(std::string baseName) : fBaseName(std::move(baseName)) {}
    virtual ~tChannelSeed() = default;

    virtual std::string GetName() const;
    const std::string& GetBaseName() const { return fBaseName; }

protected:
    static std::string WithoutSpaces(std::string text);

private:
    std::string fBaseName;
};

class tDecoratedChannelSeed : public tChannelSeed {
public:
    tDecoratedChannelSeed(std::string baseName, std::string decoration)
        : tChannelSeed(std::move(baseName)),
          fDecoration(std::move(decoration))
    {
    }

    std::string GetName() const override;
    const std::string& GetDecoration() const { return fDecoration; }

private:
    std::string fDecoration;
};

}  // namespace nChat
