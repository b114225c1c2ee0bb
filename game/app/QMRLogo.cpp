#include "game/app/QMRLogo.h"

#include "engine/core/Vec2.h"

QMRLogo::QMRLogo()
{
}

QMRLogo::~QMRLogo()
{
}

int QMRLogo::Init()
{
    mInterface.UpdateAnchors();
    return 0;
}

int QMRLogo::Enter(const int&, const int&)
{
    return 0;
}

void QMRLogo::Leave()
{
}

void QMRLogo::Render()
{
}

void QMRLogo::RenderInterface()
{
    mInterface.Render(zov::Vec2(0.0f, 0.0f), zov::Vec2(1.0f, 1.0f));
}

void QMRLogo::Update(uint32_t)
{
}

bool QMRLogo::CanLeave(const int&)
{
    return true;
}
