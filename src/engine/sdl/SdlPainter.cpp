#include "engine/sdl/SdlPainter.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace veltis::engine::sdl {

namespace {

// Text textures not drawn for this many paints are dropped.
constexpr std::uint64_t kTextKeepPaints = 90;

Uint8 channel(double v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

SDL_Color toSdl(Color c, double alpha) {
    return SDL_Color{channel(c.r), channel(c.g), channel(c.b), channel(alpha)};
}

bool isAxisAligned(const Affine& t) {
    return std::abs(t.b) < 1e-9 && std::abs(t.c) < 1e-9 && t.a > 0 && t.d > 0;
}

double scaleOf(const Affine& t) {
    return std::sqrt(std::abs(t.a * t.d - t.b * t.c));
}

SDL_Rect rectAround(const std::array<Point, 4>& p) {
    Bounds b;
    for (const Point& q : p) {
        b.include(q);
    }
    const int x0 = static_cast<int>(std::floor(b.xMin)), y0 = static_cast<int>(std::floor(b.yMin));
    const int x1 = static_cast<int>(std::ceil(b.xMax)), y1 = static_cast<int>(std::ceil(b.yMax));
    return SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

struct CachedTexture {
    SDL_Texture* texture = nullptr;
    std::uint64_t lastPaint = 0;
};

}  // namespace

struct Painter::Impl {
    SDL_Renderer* renderer;
    const Fonts& fonts;
    LogSink log;
    std::map<std::string, SDL_Texture*> pictures;  // null: the file did not load
    std::map<std::string, CachedTexture> texts;
    std::vector<SDL_Rect> clips;
    std::uint64_t paints = 0;

    Impl(SDL_Renderer* r, const Fonts& f, LogSink l) : renderer(r), fonts(f), log(std::move(l)) {}

    ~Impl() {
        for (auto& [path, tex] : pictures) {
            if (tex != nullptr) {
                SDL_DestroyTexture(tex);
            }
        }
        for (auto& [key, cached] : texts) {
            SDL_DestroyTexture(cached.texture);
        }
    }

    void setClip(const SDL_Rect& r) { SDL_RenderSetClipRect(renderer, &r); }

    // A textured or plain quad: the local box under the transform, coloured (and alpha) by tint.
    void quad(const Affine& t, const Bounds& box, SDL_Color tint, SDL_Texture* texture) {
        if (box.isEmpty || box.width() <= 0 || box.height() <= 0) {
            return;
        }
        if (isAxisAligned(t)) {
            const Point p0 = t.apply({box.xMin, box.yMin});
            const Point p1 = t.apply({box.xMax, box.yMax});
            const SDL_FRect dst{static_cast<float>(p0.x), static_cast<float>(p0.y),
                                static_cast<float>(p1.x - p0.x), static_cast<float>(p1.y - p0.y)};
            if (texture == nullptr) {
                SDL_SetRenderDrawColor(renderer, tint.r, tint.g, tint.b, tint.a);
                SDL_RenderFillRectF(renderer, &dst);
            } else {
                SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
                SDL_SetTextureAlphaMod(texture, tint.a);
                SDL_RenderCopyF(renderer, texture, nullptr, &dst);
            }
            return;
        }
        if (texture != nullptr) {
            SDL_SetTextureColorMod(texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(texture, 255);
        }
        const std::array<Point, 4> corners{t.apply({box.xMin, box.yMin}), t.apply({box.xMax, box.yMin}),
                                           t.apply({box.xMax, box.yMax}), t.apply({box.xMin, box.yMax})};
        const std::array<SDL_FPoint, 4> uv{SDL_FPoint{0, 0}, SDL_FPoint{1, 0}, SDL_FPoint{1, 1},
                                           SDL_FPoint{0, 1}};
        std::array<SDL_Vertex, 4> v{};
        for (std::size_t i = 0; i < 4; ++i) {
            v[i].position = SDL_FPoint{static_cast<float>(corners[i].x), static_cast<float>(corners[i].y)};
            v[i].color = tint;
            v[i].tex_coord = uv[i];
        }
        static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(renderer, texture, v.data(), 4, kIndices, 6);
    }

    // A band of the given pixel width from a to b (window pixels).
    void segment(Point a, Point b, double widthPx, SDL_Color color) {
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double len = std::hypot(dx, dy);
        if (len <= 0) {
            return;
        }
        const double nx = -dy / len * widthPx / 2, ny = dx / len * widthPx / 2;
        const std::array<Point, 4> p{Point{a.x + nx, a.y + ny}, Point{b.x + nx, b.y + ny},
                                     Point{b.x - nx, b.y - ny}, Point{a.x - nx, a.y - ny}};
        std::array<SDL_Vertex, 4> v{};
        for (std::size_t i = 0; i < 4; ++i) {
            v[i].position = SDL_FPoint{static_cast<float>(p[i].x), static_cast<float>(p[i].y)};
            v[i].color = color;
        }
        static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(renderer, nullptr, v.data(), 4, kIndices, 6);
    }

    SDL_Texture* picture(const std::string& path) {
        if (const auto it = pictures.find(path); it != pictures.end()) {
            return it->second;
        }
        SDL_Texture* tex = nullptr;
        if (SDL_Surface* s = IMG_Load(path.c_str())) {
            tex = SDL_CreateTextureFromSurface(renderer, s);
            SDL_FreeSurface(s);
        }
        if (tex == nullptr) {
            log("picture " + (path.empty() ? std::string("(no file)") : path) +
                " did not load: " + IMG_GetError());
        } else {
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        }
        pictures[path] = tex;
        return tex;
    }

    SDL_Texture* text(const DrawCommand& c, double scale) {
        const int px = static_cast<int>(std::lround(c.fontSize * scale));
        const int wrapPx = c.wrapWidth > 0 ? static_cast<int>(std::lround(c.wrapWidth * scale)) : 0;
        if (px <= 0 || c.text.empty()) {
            return nullptr;
        }
        std::string key = c.text;
        key += '\x1f' + c.font + '\x1f' + std::to_string(px) + '\x1f' + std::to_string(wrapPx) + '\x1f' +
               std::to_string(static_cast<int>(c.align));
        if (auto it = texts.find(key); it != texts.end()) {
            it->second.lastPaint = paints;
            return it->second.texture;
        }
        TTF_Font* font = fonts.font(c.font, px);
        if (font == nullptr) {
            return nullptr;
        }
        const TextLayout l = fonts.layout(font, c.text, wrapPx);
        if (l.width <= 0 || l.height <= 0) {
            return nullptr;
        }
        SDL_Surface* block =
            SDL_CreateRGBSurfaceWithFormat(0, l.width, l.height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (block == nullptr) {
            return nullptr;
        }
        SDL_FillRect(block, nullptr, 0);
        int y = 0;
        for (const auto& line : l.lines) {
            if (!line.empty()) {
                if (SDL_Surface* s =
                        TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255})) {
                    int x = 0;
                    if (c.align == TextAlign::Center) {
                        x = (l.width - s->w) / 2;
                    } else if (c.align == TextAlign::Right) {
                        x = l.width - s->w;
                    }
                    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
                    SDL_Rect dst{x, y, s->w, s->h};
                    SDL_BlitSurface(s, nullptr, block, &dst);
                    SDL_FreeSurface(s);
                }
            }
            y += l.lineSkip;
        }
        SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, block);
        SDL_FreeSurface(block);
        if (tex == nullptr) {
            return nullptr;
        }
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        texts[key] = CachedTexture{tex, paints};
        return tex;
    }

    void draw(const DrawCommand& c, const Affine& window) {
        const Affine t = window * c.transform;
        switch (c.kind) {
            case DrawKind::Rect: {
                quad(t, c.box, toSdl(c.fill, c.alpha), nullptr);
                if (c.strokeWidth > 0 && !c.box.isEmpty) {
                    // Centred on the edge, as the outline of a shape.
                    const double h = c.strokeWidth / 2;
                    const Bounds& b = c.box;
                    const SDL_Color s = toSdl(c.stroke, c.alpha);
                    quad(t, Bounds{b.xMin - h, b.yMin - h, b.xMax + h, b.yMin + h, false}, s, nullptr);
                    quad(t, Bounds{b.xMin - h, b.yMax - h, b.xMax + h, b.yMax + h, false}, s, nullptr);
                    quad(t, Bounds{b.xMin - h, b.yMin + h, b.xMin + h, b.yMax - h, false}, s, nullptr);
                    quad(t, Bounds{b.xMax - h, b.yMin + h, b.xMax + h, b.yMax - h, false}, s, nullptr);
                }
                break;
            }
            case DrawKind::Image:
                if (SDL_Texture* tex = picture(c.path)) {
                    quad(t, c.box, toSdl(c.fill, c.alpha), tex);
                }
                break;
            case DrawKind::Text:
                if (SDL_Texture* tex = text(c, scaleOf(t))) {
                    quad(t, c.box, toSdl(c.fill, c.alpha), tex);
                }
                break;
            case DrawKind::Line: {
                const double width = std::max(1.0, c.strokeWidth * scaleOf(t));
                if (c.strokeWidth <= 0) {
                    break;
                }
                const SDL_Color color = toSdl(c.stroke, c.alpha);
                for (std::size_t i = 1; i < c.points.size(); ++i) {
                    segment(t.apply(c.points[i - 1]), t.apply(c.points[i]), width, color);
                }
                break;
            }
            case DrawKind::ClipPush: {
                const Bounds& b = c.box;
                const SDL_Rect around = rectAround({t.apply({b.xMin, b.yMin}), t.apply({b.xMax, b.yMin}),
                                                    t.apply({b.xMax, b.yMax}), t.apply({b.xMin, b.yMax})});
                SDL_Rect inside{};
                if (!SDL_IntersectRect(&around, &clips.back(), &inside)) {
                    inside = SDL_Rect{0, 0, 0, 0};
                }
                clips.push_back(inside);
                setClip(inside);
                break;
            }
            case DrawKind::ClipPop:
                if (clips.size() > 1) {
                    clips.pop_back();
                }
                setClip(clips.back());
                break;
        }
    }

    void drawAll(const DrawList& list, ContentSize content, const Letterbox& box) {
        const Affine window{box.scale, 0, 0, box.scale, box.offsetX, box.offsetY};
        const SDL_Rect area =
            rectAround({box.contentToWindow({0, 0}), box.contentToWindow({0, 0}),
                        box.contentToWindow({double(content.width), double(content.height)}),
                        box.contentToWindow({double(content.width), double(content.height)})});
        clips.assign(1, area);
        setClip(area);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        for (const DrawCommand& c : list.commands) {
            draw(c, window);
        }
        SDL_RenderSetClipRect(renderer, nullptr);
    }

    void forgetOldTexts() {
        for (auto it = texts.begin(); it != texts.end();) {
            if (paints - it->second.lastPaint > kTextKeepPaints) {
                SDL_DestroyTexture(it->second.texture);
                it = texts.erase(it);
            } else {
                ++it;
            }
        }
    }
};

Painter::Painter(SDL_Renderer* renderer, const Fonts& fonts, LogSink log)
    : impl_(std::make_unique<Impl>(renderer, fonts, std::move(log))) {}

Painter::~Painter() = default;

void Painter::paint(const DrawList& list, ContentSize content, const Letterbox& box) {
    ++impl_->paints;
    SDL_Renderer* r = impl_->renderer;
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    const Point p0 = box.contentToWindow({0, 0});
    const Point p1 = box.contentToWindow({double(content.width), double(content.height)});
    const SDL_FRect area{static_cast<float>(p0.x), static_cast<float>(p0.y), static_cast<float>(p1.x - p0.x),
                         static_cast<float>(p1.y - p0.y)};
    const SDL_Color bg = toSdl(list.background, 1);
    SDL_SetRenderDrawColor(r, bg.r, bg.g, bg.b, 255);
    SDL_RenderFillRectF(r, &area);
    impl_->drawAll(list, content, box);
    impl_->forgetOldTexts();
}

void Painter::paintOver(const DrawList& list, ContentSize content, const Letterbox& box) {
    impl_->drawAll(list, content, box);
}

std::size_t Painter::cachedTextCount() const {
    return impl_->texts.size();
}

std::size_t Painter::cachedPictureCount() const {
    return impl_->pictures.size();
}

}  // namespace veltis::engine::sdl
