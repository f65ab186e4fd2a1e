#pragma once
// A query over one record class that owns its conditions: each condition compares one
// accessor's result with a value copied in, and all go with the query.
#include "common/Database/DatabaseObject.h"
#include "common/Database/ID.h"
#include "common/Database/Query.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace nAsyncDatabaseProcedure {

template <class T>
class tRecordQuery {
public:
    using tMode = typename nDatabase::tQuery<T>::tMode;

    explicit tRecordQuery(tMode mode = nDatabase::tQuery<T>::kAll) : fQuery(mode) {}

    // accessor() == value.
    template <class V, class R>
    tRecordQuery& Equal(R (T::*accessor)() const, const V& value)
    {
        return Add(std::make_unique<nDatabase::tMemberEval<T, V, std::equal_to<V>, R>>(accessor, value));
    }
    // accessor() < value.
    template <class V, class R>
    tRecordQuery& Less(R (T::*accessor)() const, const V& value)
    {
        return Add(std::make_unique<nDatabase::tMemberEval<T, V, std::less<V>, R>>(accessor, value));
    }
    // The record's own id == id.
    tRecordQuery& IDEqual(const nDatabase::tID& id)
    {
        using tAccessor = const nDatabase::tID& (T::*)() const;
        return Equal(static_cast<tAccessor>(&nDatabase::tDatabaseObject::GetID), id);
    }

    nDatabase::tQuery<T>& Get() { return fQuery; }

private:
    tRecordQuery& Add(std::unique_ptr<nDatabase::tEval<T>> condition)
    {
        fQuery.Add(condition.get());
        fConditions.push_back(std::move(condition));
        return *this;
    }

    nDatabase::tQuery<T> fQuery;
    std::vector<std::unique_ptr<nDatabase::tEval<T>>> fConditions;
};

}  // namespace nAsyncDatabaseProcedure
