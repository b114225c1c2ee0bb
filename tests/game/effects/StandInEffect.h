// An effect that writes what is done to it into a shared journal, for the
// tests of the manager's ordering and lifetime rules.
#pragma once

#include "game/effects/Effect.h"

#include <boost/function.hpp>

#include <string>
#include <vector>

namespace test {

typedef std::vector<std::string> Journal;

class StandInEffect : public Effect {
public:
    // Never finishes by itself unless told to.
    StandInEffect(Journal& journal, const std::string& name) : mJournal(journal), mName(name) {}

    bool Update(uint32_t) override
    {
        mJournal.push_back("update " + mName);
        if (onUpdate) {
            boost::function0<void> once;
            once.swap(onUpdate);
            once();
        }
        if (mStopped)
            ++mUpdatesSinceStop;
        return finishNow || (mStopped && mUpdatesSinceStop >= updatesToFinishAfterStop);
    }
    void Render() override { mJournal.push_back("draw " + mName); }
    void Stop() override { mStopped = true; }
    bool IsPostInterface() const override { return postInterface; }

    bool finishNow = false;
    bool postInterface = false;
    int updatesToFinishAfterStop = 2;
    // Run once, inside the next Update.
    boost::function0<void> onUpdate;

private:
    Journal& mJournal;
    std::string mName;
    bool mStopped = false;
    int mUpdatesSinceStop = 0;
};

} // namespace test
