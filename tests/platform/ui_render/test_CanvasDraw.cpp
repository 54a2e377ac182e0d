// Images, masks, groups and batching, read back from the offscreen screen.

#include <gtest/gtest.h>

#include "UIDrawFixture.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectMask2D.h"

namespace {

using CanvasDraw = UIDrawTest;

// The tests place graphics on a canvas, render with Frame, then read single pixels, count the
// pixels that differ from the background, or look at the renderer's statistics. Since canvas and
// screen pixels coincide, expected positions follow from the rects by addition, and many samples
// lie just inside or outside an edge. The statistics cover what pixels can't show, such as
// batching and rebuilding. The last two tests use world-space canvases instead and find their
// pixels by projecting world points through the main camera.
TEST_F(CanvasDraw, ImageCoversItsRectAndNothingOutside) {
  const Color red{1, 0, 0, 1};
  MakeImage(MakeCanvas(), {40, 60, 80, 100}, red);
  Frame();
  // The rect spans x 40 to 120 and y 60 to 160, so these points lie one or two pixels inside its
  // corners, plus one near the middle.
  for (auto [x, y] : {std::pair{41, 61}, {118, 61}, {41, 158}, {118, 158}, {80, 110}})
    EXPECT_TRUE(Near(Pixel(x, y), red)) << x << "," << y << " " << Pixel(x, y);
  for (auto [x, y] : {std::pair{38, 110}, {121, 110}, {80, 58}, {80, 161}, {5, 5}})
    EXPECT_TRUE(IsBackground(x, y)) << x << "," << y << " " << Pixel(x, y);
  // An exact count: edges on whole pixels leave no blended fringe outside and no gap inside.
  EXPECT_EQ(InkEverywhere(), 80 * 100);
}

TEST_F(CanvasDraw, RoundedCornersAreCutAndEdgesStayOnTheRect) {
  const Color green{0, 1, 0, 1};
  MakeImage(MakeCanvas(), {30, 70, 100, 100}, green)->cornerRadius = 30;
  Frame();
  // The corner's arc is centred at (60, 100). This point is about 40 pixels from there, beyond the
  // radius of 30.
  EXPECT_TRUE(IsBackground(32, 72)) << Pixel(32, 72);          // inside the rect's corner
  EXPECT_TRUE(Near(Pixel(80, 120), green));                    // middle
  // At y 120 the side is straight, since the arcs end at y 100 and begin again at 140, so the fill
  // must reach x 30.
  EXPECT_TRUE(Near(Pixel(31, 120), green)) << Pixel(31, 120);  // just inside the left edge
  EXPECT_TRUE(Near(Pixel(80, 168), green)) << Pixel(80, 168);  // just inside the top edge
  EXPECT_TRUE(IsBackground(28, 120)) << Pixel(28, 120);        // just outside
  EXPECT_TRUE(IsBackground(80, 172)) << Pixel(80, 172);
}

TEST_F(CanvasDraw, RaisedEdgeIsDarkerBelowTheFace) {
  Image* button = MakeImage(MakeCanvas(), {20, 80, 120, 60}, {1, 0.7f, 0.2f, 1});
  button->cornerRadius = 20;
  button->edgeHeight = 10;
  Frame();
  const Rgb face = Pixel(80, 120);
  // The rect starts at y 80, so y 83 falls in the 10 pixel edge strip, and y 120 is on the face.
  const Rgb lip = Pixel(80, 83);
  EXPECT_GT(face.brightness(), lip.brightness() + 60) << face << " " << lip;
  // The dark background would also pass the brightness comparison, so this makes sure the lip is
  // really drawn.
  EXPECT_FALSE(IsBackground(80, 83));
}

TEST_F(CanvasDraw, SpritesAndFills) {
  GameObject* canvas = MakeCanvas();
  Image* coin = MakeImage(canvas, {10, 10, 60, 60}, {1, 1, 1, 1});
  coin->sprite = "UI/coin";
  Image* bar = MakeImage(canvas, {10, 120, 140, 40}, {0, 0, 1, 1});
  bar->type = Image::Type::Filled;
  // The bar runs from x 10 to 150, so half of it ends at 80: x 20 is filled and x 130 is empty.
  bar->fillAmount = 0.5f;
  Image* dial = MakeImage(canvas, {90, 10, 60, 60}, {1, 1, 0, 1});
  dial->type = Image::Type::Filled;
  dial->fillMethod = Image::FillMethod::Radial360;
  dial->fillOrigin = 2;  // from the top, clockwise: the right half first
  dial->fillAmount = 0.5f;
  Frame();
  const Rgb gold = Pixel(51, 29);  // the coin's face, off its star
  EXPECT_GT(gold.r, 180);
  EXPECT_GT(gold.g, 100);
  EXPECT_LT(gold.b, 120);
  EXPECT_TRUE(Near(Pixel(20, 140), {0, 0, 1, 1}));
  EXPECT_TRUE(IsBackground(130, 140));
  // The dial's centre is (120, 40). This sample and the next lie 15 pixels to either side of it,
  // in the filled and the empty half.
  EXPECT_TRUE(Near(Pixel(135, 40), {1, 1, 0, 1}));
  EXPECT_TRUE(IsBackground(105, 40));
}

TEST_F(CanvasDraw, UnknownSpriteWarnsAndDrawsPlain) {
  AllowProblems();
  MakeImage(MakeCanvas(), {40, 40, 40, 40}, {1, 0, 0, 1})->sprite = "UI/nothing";
  Frame();
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "UI/nothing"));
  // The image keeps its own colour, so a missing sprite leaves a plain rectangle rather than a
  // hole.
  EXPECT_TRUE(Near(Pixel(60, 60), {1, 0, 0, 1}));
}

TEST_F(CanvasDraw, RectMask2DClipsItsChildren) {
  GameObject* canvas = MakeCanvas();
  GameObject* view = Place(canvas, "View", {40, 40, 60, 60});
  view->AddComponent<RectMask2D>();
  // Positions are relative to the view, so this child would cover 40 to 240 on both axes. Only
  // clipping can keep (120, 70) clear and limit the ink to 60 x 60.
  MakeImage(view, {0, 0, 200, 200}, {1, 1, 1, 1});
  Frame();
  EXPECT_TRUE(Near(Pixel(70, 70), {1, 1, 1, 1}));
  EXPECT_TRUE(IsBackground(20, 20));
  EXPECT_TRUE(IsBackground(120, 70));
  EXPECT_EQ(InkEverywhere(), 60 * 60);
}

TEST_F(CanvasDraw, MaskClipsToItsGraphicsShape) {
  GameObject* canvas = MakeCanvas();
  Image* disc = MakeImage(canvas, {30, 70, 100, 100}, {1, 1, 1, 1}, "Disc");
  disc->sprite = "UI/circle";
  disc->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
  // Starting from the disc's corner at (30, 70), this covers x -20 to 280 and y 20 to 320. Both
  // background samples below lie inside that area, so only the mask can clear them.
  MakeImage(disc->gameObject(), {-50, -50, 300, 300}, {1, 0, 1, 1});
  // After the mask, drawing is unmasked again.
  MakeImage(canvas, {0, 0, 20, 20}, {0, 1, 0, 1});
  Frame();
  EXPECT_TRUE(Near(Pixel(80, 120), {1, 0, 1, 1}));
  EXPECT_TRUE(IsBackground(33, 73)) << Pixel(33, 73);  // the disc's corner
  EXPECT_TRUE(IsBackground(150, 200));
  // This point is outside the disc, so the green square would vanish if the mask still applied to
  // siblings drawn later.
  EXPECT_TRUE(Near(Pixel(10, 10), {0, 1, 0, 1}));
}

TEST_F(CanvasDraw, CanvasGroupAlphaFadesAndAtZeroDrawsNothing) {
  GameObject* canvas = MakeCanvas();
  auto* group = canvas->AddComponent<CanvasGroup>();
  MakeImage(canvas, {40, 40, 60, 60}, {1, 1, 1, 1});
  group->alpha = 0.5f;
  Frame();
  const Rgb half = Pixel(70, 70);
  // Red is measured because the background has none: white at half alpha gives 255 / 2, about 128.
  EXPECT_NEAR(half.r, 128, 12);
  group->alpha = 0.0f;
  Frame();
  EXPECT_EQ(InkEverywhere(), 0);
  // Fully transparent quads would leave the same pixels, so the draw count is what proves that
  // nothing was submitted.
  EXPECT_EQ(CanvasRenderer::stats().drawCalls, 0);
}

TEST_F(CanvasDraw, ThirtyLabelsAndImagesTakeAHandfulOfDraws) {
  GameObject* canvas = MakeCanvas();
  for (int i = 0; i < 15; ++i) {
    const float y = static_cast<float>(i) * 16.0f;
    Image* image = MakeImage(canvas, {0, y, 70, 14}, {0.2f, 0.6f, 1, 1});
    image->cornerRadius = 6;
    // Five of the fifteen images use a sprite and each label has an inline one, so plain shapes,
    // sprites and glyphs alternate and must still share draws.
    if (i % 3 == 0) image->sprite = "UI/gem";
    MakeText(canvas, {80, y, 80, 16}, std::to_string(i * 100) + "<sprite=0>", 14);
  }
  Frame();
  EXPECT_GE(CanvasRenderer::stats().drawCalls, 1);
  EXPECT_LE(CanvasRenderer::stats().drawCalls, 3);
}

TEST_F(CanvasDraw, UnchangedCanvasIsNotRebuilt) {
  GameObject* canvas = MakeCanvas();
  MakeImage(canvas, {10, 10, 50, 50}, {1, 1, 1, 1});
  Text* text = MakeText(canvas, {10, 100, 140, 60}, "12");
  Frame();
  // The first frame builds the canvas; this one has nothing new to build, and the statistics read
  // next belong to it.
  Frame();
  EXPECT_EQ(CanvasRenderer::stats().rebuilt, 0);
  EXPECT_EQ(CanvasRenderer::stats().drawCalls, 1);
  text->text = "13";
  Frame();
  EXPECT_EQ(CanvasRenderer::stats().rebuilt, 1);
}

TEST_F(CanvasDraw, WorldSpaceCanvasIsHiddenByNearerObjects) {
  GameObject* canvas = GameObject::Create("Label");
  canvas->AddComponent<RectTransform>()->sizeDelta = {4, 4};
  canvas->AddComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
  Image* image = MakeImage(canvas, {-2, -2, 4, 4}, {1, 1, 0, 1});
  // Place anchors to the parent's bottom-left corner. Moving the anchors to the centre makes (-2,
  // -2) count from there, so the image exactly covers the 4 x 4 canvas around the origin.
  image->GetComponent<RectTransform>()->anchorMin = {0.5f, 0.5f};
  image->GetComponent<RectTransform>()->anchorMax = {0.5f, 0.5f};
  // A box between the camera and the label's left half.
  MakeObject(BoxMesh({2, 6, 1}), MakeMaterial("Unlit", {1, 0, 0, 1}), {-1, 0, -2});
  Frame();
  const Camera& camera = *Camera::main();
  // The box covers x -2 to 0 and stands nearer to the camera, so the label stays visible at x 1
  // and is hidden at x -1.
  EXPECT_TRUE(Near(PixelAt(camera, {1, 0, 0}), {1, 1, 0, 1})) << PixelAt(camera, {1, 0, 0});
  EXPECT_TRUE(Near(PixelAt(camera, {-1, 0, -2}), {1, 0, 0, 1})) << PixelAt(camera, {-1, 0, -2});
  // Beyond the label's right edge: the background.
  EXPECT_TRUE(Near(PixelAt(camera, {3, 0, 0}), kBackground));
}

TEST_F(CanvasDraw, BillboardLabelFacesTheCameraFromAnySide) {
  GameObject* canvas = GameObject::Create("Label");
  canvas->AddComponent<RectTransform>()->sizeDelta = {4, 4};
  auto* c = canvas->AddComponent<Canvas>();
  c->renderMode = Canvas::RenderMode::WorldSpace;
  Image* image = MakeImage(canvas, {-2, -2, 4, 4}, {1, 1, 0, 1});
  image->GetComponent<RectTransform>()->anchorMin = {0.5f, 0.5f};
  image->GetComponent<RectTransform>()->anchorMax = {0.5f, 0.5f};
  Camera& camera = *Camera::main();
  // Turned edge-on to the camera, a plain world-space canvas is a sliver.
  canvas->transform()->SetLocalEulerAngles({0, 90, 0});
  Frame();
  // The square reaches 2 units from its centre, so it covers this point only when it faces the
  // camera.
  EXPECT_TRUE(Near(PixelAt(camera, {1.5f, 1.5f, 0}), kBackground));

  // The 90 degree turn is left in place: facing the camera has to override the object's own
  // rotation.
  c->faceCamera = true;
  Frame();
  EXPECT_TRUE(Near(PixelAt(camera, {1.5f, 1.5f, 0}), {1, 1, 0, 1}));
  // From a camera up and to the side the square still faces it: its corner lies where the
  // camera's own right and up axes put it.
  camera.transform()->SetPosition({-7, 5, -5});
  camera.transform()->LookAt({0, 0, 0});
  Frame();
  // 1.5 along both camera axes is inside the half size of 2; scaled by 1.6 it becomes 2.4, just
  // past the corner.
  const Vector3 corner = camera.transform()->right() * 1.5f + camera.transform()->up() * 1.5f;
  EXPECT_TRUE(Near(PixelAt(camera, corner), {1, 1, 0, 1})) << PixelAt(camera, corner);
  EXPECT_TRUE(Near(PixelAt(camera, corner * 1.6f), kBackground));
}

}  // namespace
