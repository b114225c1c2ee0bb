#include "platform/gl/GLDevice.h"

#include "platform/gl/GLEnums.h"
#include "platform/gl/GLTexture.h"

#include <algorithm>
#include <cassert>

namespace plat {
namespace gl {

GLuint Device::TextureName(d3d::Texture* t, int u)
{
    // Binding goes to the active unit, whose binding mShadow.bound[u] tracks.
    assert(t && u >= 0 && u < mUnits && mShadow.activeUnit == u);
    GlTexture* g = dynamic_cast<GlTexture*>(t->gpu.get());
    if (!g || g->grave != mGrave) {
        g = new GlTexture;
        g->grave = mGrave;
        t->gpu.reset(g);
    }
    if (!g->name) {
        gl.GenTextures(1, &g->name);
        gl.BindTexture(GL_TEXTURE_2D, g->name);
        mShadow.bound[u] = g->name;
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(t->Levels().size()) - 1);
    } else if (Differs(mShadow.bound[u], g->name)) {
        gl.BindTexture(GL_TEXTURE_2D, g->name);
    }
    d3d::ResourceData& data = t->Data();
    std::lock_guard<std::mutex> lock(data.mutex);
    if (data.locks == 0 && data.version != g->uploaded) {
        Upload u = {};
        UploadFormat(t->Format().format, u);
        const std::vector<d3d::Texture::Level>& levels = t->Levels();
        g->SetBytes(t->SystemBytes());
        for (size_t i = 0; i < levels.size(); ++i) {
            const d3d::Texture::Level& l = levels[i];
            if (u.compressed)
                gl.CompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), u.internal,
                                        static_cast<GLsizei>(l.width), static_cast<GLsizei>(l.height), 0,
                                        static_cast<GLsizei>(l.bytes.size()), l.bytes.data());
            else
                gl.TexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), static_cast<GLint>(u.internal),
                              static_cast<GLsizei>(l.width), static_cast<GLsizei>(l.height), 0, u.format, u.type,
                              l.bytes.data());
        }
        g->uploaded = data.version;
    }
    return g->name;
}

void Device::ApplySampler(d3d::Texture* t, int stage)
{
    // TextureName made the GL side and bound it.
    assert(t && dynamic_cast<GlTexture*>(t->gpu.get()) && mShadow.activeUnit == stage);
    GlTexture* g = static_cast<GlTexture*>(t->gpu.get());
    const DWORD* s = mStageStates[stage];
    SamplerKey key = {{s[D3DTSS_MAGFILTER], s[D3DTSS_MINFILTER], s[D3DTSS_MIPFILTER], s[D3DTSS_ADDRESSU],
                       s[D3DTSS_ADDRESSV], s[D3DTSS_BORDERCOLOR], s[D3DTSS_MIPMAPLODBIAS], s[D3DTSS_MAXMIPLEVEL],
                       s[D3DTSS_MAXANISOTROPY]}};
    if (g->samplerSet && g->sampler == key)
        return;
    g->samplerSet = true;
    g->sampler = key;
    const bool levels = t->Levels().size() > 1;
    const GLenum mag = s[D3DTSS_MAGFILTER] == D3DTEXF_POINT ? GL_NEAREST : GL_LINEAR;
    const bool minLinear = s[D3DTSS_MINFILTER] != D3DTEXF_POINT;
    GLenum min = minLinear ? GL_LINEAR : GL_NEAREST;
    if (levels && s[D3DTSS_MIPFILTER] == D3DTEXF_POINT)
        min = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    else if (levels && s[D3DTSS_MIPFILTER] >= D3DTEXF_LINEAR)
        min = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(mag));
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(min));
    auto wrap = [&](DWORD a) -> GLint {
        switch (a) {
        case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
        case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
        case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
        case D3DTADDRESS_MIRRORONCE: return mLimits.mirrorClamp ? GL_MIRROR_CLAMP_TO_EDGE_EXT : GL_CLAMP_TO_EDGE;
        default: return GL_REPEAT;
        }
    };
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap(s[D3DTSS_ADDRESSU]));
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap(s[D3DTSS_ADDRESSV]));
    GLfloat border[4];
    ColorOf(s[D3DTSS_BORDERCOLOR], border);
    gl.TexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    gl.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_LOD_BIAS, Float(s[D3DTSS_MIPMAPLODBIAS]));
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL,
                     static_cast<GLint>(std::min<size_t>(s[D3DTSS_MAXMIPLEVEL], t->Levels().size() - 1)));
    if (mLimits.maxAnisotropy > 1.0f) {
        const bool anisotropic =
            s[D3DTSS_MINFILTER] == D3DTEXF_ANISOTROPIC || s[D3DTSS_MAGFILTER] == D3DTEXF_ANISOTROPIC;
        const float wanted = std::max(1.0f, static_cast<float>(s[D3DTSS_MAXANISOTROPY]));
        const float amount = anisotropic ? std::min(mLimits.maxAnisotropy, wanted) : 1.0f;
        gl.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, amount);
    }
}

} // namespace gl
} // namespace plat
