#pragma once

#include <boost/function.hpp>

// Effects that egg bonuses start toward a target, shared by the field and
// the bonus level. Points are in interface units; both hand the effect to
// the effects manager, which runs the callback when the effect ends, and
// do nothing when effects are switched off.

// A link-destroy trail from (x1, y1) to (x2, y2); the callback runs on arrival.
void StartLinkDestroyTrail(const float& x1, const float& y1, const float& x2, const float& y2,
                           const boost::function0<void>& callback);

// A delayed job that runs the callback 12.5 ticks per unit of the distance
// from (x1, y1) to (x2, y2) after its start.
void StartDelayedJobByDistance(const float& x1, const float& y1, const float& x2, const float& y2,
                               const boost::function0<void>& callback);

// Ticks of the delay over a distance, truncated: bonus waves travel 400
// units in 5000 ticks.
unsigned int DelayForDistance(float distance);
