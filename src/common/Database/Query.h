#pragma once
// Query objects over one record class: predicates and their combination.
#include <cstdint>
#include <type_traits>
#include <vector>

namespace nDatabase {

template <class T>
class tEval {
public:
    virtual ~tEval() = default;
    virtual bool Evaluate(const T* object) = 0;
};

// Compare(accessor of the record, value); the accessor returns V or a reference to it.
template <class T, class V, class Compare, class R = V>
class tMemberEval : public tEval<T> {
public:
    using tAccessor = R (T::*)() const;

    tMemberEval(tAccessor accessor, V value) : fAccessor(accessor), fValue(value) {}

    bool Evaluate(const T* object) override { return Compare()((object->*fAccessor)(), fValue); }

private:
    tAccessor fAccessor;
    V fValue;
};

template <class T>
class tQuery {
public:
    // 0: every predicate must hold; 1: any may hold; other: the first predicate alone.
    enum tMode : uint32_t { kAll = 0, kAny = 1 };

    explicit tQuery(uint32_t mode = kAll) : fMode(mode) {}
    virtual ~tQuery() = default;

    // The predicate is not owned.
    virtual void Add(tEval<T>* predicate) { fPredicates.push_back(predicate); }

    // The value of the last predicate evaluated; true when there is none.
    virtual bool Evaluate(const T* object)
    {
        bool result = true;
        for (tEval<T>* predicate : fPredicates) {
            result = predicate->Evaluate(object);
            if (fMode == kAll ? !result : (fMode == kAny ? result : true))
                break;
        }
        return result;
    }

private:
    std::vector<tEval<T>*> fPredicates;
    uint32_t fMode;
};

}  // namespace nDatabase
