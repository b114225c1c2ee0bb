#pragma once

#include "engine/core/Singleton.h"
#include "engine/media/Camera.h"

#include <boost/shared_ptr.hpp>

namespace zov {

// The scene: an optional camera. No code of the game sets one, so its
// update returns at once and particle systems are drawn without culling.
class World : public Singleton<World> {
public:
    World();

    // After a device reset or a resize.
    void OnDeviceReset();
    // Applies the camera and, when its field of view changed, the point scale.
    void UpdateCamera();

    boost::shared_ptr<Camera> mCamera;

private:
    // The field of view for which the point scale was last set.
    float mLastFov;
};

} // namespace zov
