#pragma once
// The help library's topics, read once from "ClientSettings.gf": one per child section
// of "Help/Race" (live, asking the map server about that empire, when it has an
// "UpdateData" number) and of "Help/General", each with its "Text".
#include "common/Thread/Callback.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class tHelpItem {
public:
    enum eKind : int32_t { kPlain = 0, kLive = 1 };
    virtual ~tHelpItem() = default;
    virtual int32_t Kind() const = 0;
    virtual void SetCallback(tCallback<long>*) {}
    virtual void Refresh() {}
};

class tHelpTopic : public tHelpItem {
public:
    tHelpTopic(std::string name, std::string text) : fName(std::move(name)), fText(std::move(text)) {}
    int32_t Kind() const override { return kPlain; }
    std::string fName;
    std::string fText;
};

class tLiveHelpTopic : public tHelpTopic {
public:
    tLiveHelpTopic(std::string name, std::string text, long updateData)
        : tHelpTopic(std::move(name), std::move(text)),
          fUpdateData(updateData)
    {
    }
    int32_t Kind() const override { return kLive; }
    void SetCallback(tCallback<long>* callback) override { fCallback = callback; }
    void Refresh() override
    {
        if (fCallback != nullptr)
            fCallback->Call(fUpdateData);
    }
    tCallback<long>* fCallback = nullptr;
    long fUpdateData = 0;
};

class tHelpSettings {
public:
    tHelpSettings();
    std::vector<std::unique_ptr<tHelpItem>> fRaceTopics;
    std::vector<std::unique_ptr<tHelpItem>> fGeneralTopics;
};
