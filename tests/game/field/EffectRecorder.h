// A stand-in for every effect the effects manager makes: each effect made
// while the recorder lives keeps its name, its parameters with their exact
// types, and the order in which it saw Init, SetParams and Add. The
// recorded effects never finish by themselves; their callbacks run only
// when a test asks.
#pragma once

#include "game/effects/EffectsManager.h"

#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"

#include <boost/any.hpp>
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <typeinfo>
#include <vector>

namespace test {

class RecordedEffect : public Effect {
public:
    explicit RecordedEffect(const std::string& name) : name(name) {}

    void Init(const EffectParams& p) override { Note("Init", p); }
    void SetParams(const EffectParams& p) override { Note("SetParams", p); }
    bool Update(uint32_t) override { return false; }

    // "Init SetParams Add" and the like.
    std::string Calls()
    {
        NoteAdd();
        std::string out;
        for (const std::string& call : mCalls)
            out += (out.empty() ? "" : " ") + call;
        return out;
    }

    // "callback:function total_time:unsigned" and the like, by name.
    std::string Types() const
    {
        std::string out;
        for (const auto& entry : std::map<std::string, boost::any>(params.begin(), params.end()))
            out += (out.empty() ? "" : " ") + entry.first + ":" + TypeName(entry.second);
        return out;
    }

    template <class T>
    T Get(const std::string& key) const
    {
        T value = T();
        if (!ReadEffectParam(params, key, value))
            ADD_FAILURE() << name << " has no " << key << " of the asked type";
        return value;
    }
    bool Has(const std::string& key) const { return params.count(key) > 0; }

    // Runs the callback the effect was given; false without one.
    bool RunCallback()
    {
        boost::function0<void> callback;
        if (!ReadEffectParam(params, "callback", callback) || !callback)
            return false;
        callback();
        return true;
    }

    const std::string name;
    // What Init and SetParams were given, the later on top.
    EffectParams params;

private:
    static std::string TypeName(const boost::any& value)
    {
        const std::type_info& type = value.type();
        if (type == typeid(zov::Vec2))
            return "Vec2";
        if (type == typeid(zov::Vec3))
            return "Vec3";
        if (type == typeid(std::string))
            return "string";
        if (type == typeid(unsigned int))
            return "unsigned";
        if (type == typeid(boost::function0<void>))
            return "function";
        if (type == typeid(int))
            return "int";
        if (type == typeid(float))
            return "float";
        if (type == typeid(bool))
            return "bool";
        return type.name();
    }

    void Note(const char* call, const EffectParams& p)
    {
        NoteAdd();
        mCalls.push_back(call);
        for (const auto& entry : p)
            params[entry.first] = entry.second;
    }

    // The manager's table tells whether the effect was handed to it.
    void NoteAdd()
    {
        if (mAdded)
            return;
        const EffectsManager* manager = EffectsManager::Instance();
        for (size_t i = 0; i < manager->GetSlotCount(); ++i)
            if (manager->GetSlot(i).get() == this) {
                mAdded = true;
                mCalls.push_back("Add");
                return;
            }
    }

    std::vector<std::string> mCalls;
    bool mAdded = false;
};

// Takes the given names of the manager, or all, while it lives; gives them
// back, and empties the manager, when it goes.
class EffectRecorder {
public:
    explicit EffectRecorder(std::vector<std::string> names = std::vector<std::string>())
    {
        EffectsManager* manager = EffectsManager::Instance();
        if (names.empty())
            names = manager->GetNames();
        for (const std::string& name : names)
            mSaved[name] = manager->ReplaceCreator(name, [this, name]() {
                boost::shared_ptr<RecordedEffect> effect(new RecordedEffect(name));
                effects.push_back(effect);
                return boost::shared_ptr<Effect>(effect);
            });
    }
    ~EffectRecorder()
    {
        EffectsManager* manager = EffectsManager::Instance();
        manager->Clear();
        for (const auto& entry : mSaved)
            (void)manager->ReplaceCreator(entry.first, entry.second);
    }
    EffectRecorder(const EffectRecorder&) = delete;
    EffectRecorder& operator=(const EffectRecorder&) = delete;

    // In the order made.
    std::vector<boost::shared_ptr<RecordedEffect>> effects;

private:
    std::map<std::string, EffectsManager::Creator> mSaved;
};

} // namespace test
