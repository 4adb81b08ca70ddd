#include "app/ShowStartup.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstddef>
#include <exception>
#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "app/MediaTable.h"
#include "app/StartupTimings.h"
#include "platform/FileSearch.h"
#include "platform/MessageBox.h"
#include "platform/QuitRequest.h"
#include "platform/System.h"
#include "textures/PictureTransforms.h"
#include "textures/Textures.h"

using metaballs::TMetaBall;
using metaballs::TMetaBalls;

using textures::DecodedFile;
using textures::PictureStep;
using textures::DecodeAhead;
using textures::MaxTextureSize;
using textures::CropToAspect;
using textures::PixelBuffer;
using textures::LoadDecodedTexture;

using font::TFuente;

namespace app {

namespace {

// A start-up step whose failure is reported in the standard error box; start-up then goes on. A step
// stopped by a quit request is no failure.
template <typename Step>
void Reported(Step step) {
  try {
    step();
  } catch (const std::bad_alloc&) {
    if (!platform::QuitRequested()) platform::ShowMessageBox("Out of memory", "Darorad", platform::MessageIcon::Error);
  } catch (const std::exception& e) {
    if (!platform::QuitRequested()) platform::ShowMessageBox(e.what(), "Darorad", platform::MessageIcon::Error);
  }
}

std::string TooFewPhotosMessage(size_t found, const std::string& photoFolder) {
  // Message boxes break lines only where the text does.
  return "Only " + std::to_string(found) + (found == 1 ? " photo was" : " photos were") + " found in " +
         photoFolder + ".\nThe show needs at least nine JPEG files (" + kPhotoMask + ") in " + photoFolder +
         " or its subfolders;\nthe first nine by name are shown.\nThe show goes on without the missing photos.";
}

GLuint& TextureOf(ShowState& show, TextureSlot slot) {
  switch (slot) {
    case TextureSlot::Tunnel: return show.TunnelTexture;
    case TextureSlot::Die1: return show.DieTextures[1];
    case TextureSlot::Die2: return show.DieTextures[2];
    case TextureSlot::Die3: return show.DieTextures[3];
    case TextureSlot::Die4: return show.DieTextures[4];
    case TextureSlot::Die5: return show.DieTextures[5];
    case TextureSlot::Die6: return show.DieTextures[6];
    case TextureSlot::Flare: return show.FlareTexture;
    case TextureSlot::Poster: return show.PhotoTextures[9];
  }
  return show.TunnelTexture;  // not reached: every slot is named above
}

}  // namespace

TextureDecoding::TextureDecoding(const ShowInputs& inputs, uint32_t maxTextureSize)
    : cropPhotos_(inputs.CropPhotos), builtFor_(maxTextureSize) {
  {
    const StartupPhaseTimer timer(StartupPhase::Search);
    photoList_ = platform::FindFiles(PhotoPattern(inputs.MediaRoot), kPhotoAttributes);
  }
  for (const MediaTexture& t : kMediaTextures) files_.push_back(MediaPath(inputs.MediaRoot, t.RelativePath));
  firstPhoto_ = files_.size();
  const size_t photos = std::min<size_t>(kPhotosShown, photoList_.size());
  files_.insert(files_.end(), photoList_.begin(), photoList_.begin() + ptrdiff_t(photos));
  const unsigned workers = std::min(4u, platform::UsableProcessorCount());
  const size_t firstPhoto = firstPhoto_;
  const PictureStep cropPhotos = [firstPhoto](size_t index, PixelBuffer& picture) {
    if (index >= firstPhoto) picture = CropToAspect(picture, 4, 3);
  };
  decoding_ = std::make_unique<DecodeAhead>(files_, workers, 0, maxTextureSize, textures::MachineDecodeLimits(),
                                            cropPhotos_ ? cropPhotos : PictureStep());
}

TextureDecoding::~TextureDecoding() = default;

void TextureDecoding::Finish() { decoding_.reset(); }

void TextureDecoding::Load(size_t index, ShowState& show, uint32_t maxTextureSize) {
  GLuint& texture = index < firstPhoto_ ? TextureOf(show, kMediaTextures[index].Slot)
                                        : show.PhotoTextures[index - firstPhoto_];
  DecodedFile decoded = decoding_->Take(index);
  if (maxTextureSize != 0 && maxTextureSize != builtFor_ && !textures::ChainFitsLimit(decoded, maxTextureSize)) {
    std::function<void(PixelBuffer&)> crop;
    if (cropPhotos_ && index >= firstPhoto_) crop = [](PixelBuffer& picture) { picture = CropToAspect(picture, 4, 3); };
    decoded = textures::DecodeTextureFile(files_[index], maxTextureSize, textures::MachineDecodeLimits(), crop);
  }
  AddStartupSeconds(StartupPhase::Decode, decoded.DecodeSeconds);
  AddStartupSeconds(StartupPhase::Chains, decoded.ChainSeconds);
  const StartupPhaseTimer timer(StartupPhase::Uploads);
  LoadDecodedTexture(std::move(decoded), texture, &decoding_->Storage());
}

std::shared_ptr<TextureDecoding> StartTextureDecoding(const ShowInputs& inputs) {
  return std::make_shared<TextureDecoding>(inputs, kAssumedMaxTextureSize);
}

void InitScene(ShowState& show, const ShowInputs& inputs) {
  glClearColor(0, 0, 0, 0);
  glShadeModel(GL_SMOOTH);
  glClearDepth(1.0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glEnable(GL_TEXTURE_2D);
  LoadShow(show, inputs);
}

void CreateMetaBallSet(ShowState& show) {
  show.MetaBallSet = std::make_unique<TMetaBalls>();
  show.MetaBallSet->SetExtent(7.5f);
  for (TMetaBall& ball : show.MetaBallStore) {
    ball = TMetaBall{};
    ball.Radius = 0.9f;
    show.MetaBallSet->AddBall(&ball);
  }
}

void LoadShow(ShowState& show, const ShowInputs& inputs) {
  show.GreetingLines = inputs.GreetingLines;
  CreateMetaBallSet(show);
  {
    const StartupPhaseTimer timer(StartupPhase::Font);
    show.TextFont = std::make_unique<TFuente>();
  }

  show.ScreenSaverWasActive = platform::ScreenSaverEnabled();
  platform::SetScreenSaverActive(false);

  // A quit request during loading ends it: the event loop then closes the window as for any close.
  if (platform::QuitPending()) return;
  // Every texture and the first nine photos are decoded, and their mipmaps built, on worker threads while
  // this thread uploads them and shows the loaders' boxes one by one, in the load order. A worker starts
  // a file only when no finished one waits but small ones (the show's own textures, decoded while the
  // window is made), which keeps memory near the textures' own.
  const uint32_t maxTextureSize = MaxTextureSize();
  const std::shared_ptr<TextureDecoding> decoding =
      inputs.Decoding ? inputs.Decoding : std::make_shared<TextureDecoding>(inputs, maxTextureSize);
  // However loading ends, the decoding ends with it (the inputs, which may hold it, live on).
  const struct Finished {
    TextureDecoding& decoding;
    ~Finished() { decoding.Finish(); }
  } finished{*decoding};
  show.PhotoList = std::make_unique<std::vector<std::string>>(decoding->PhotoList());
  const size_t photos = std::min<size_t>(kPhotosShown, show.PhotoList->size());
  for (size_t i = 0; i < decoding->Count(); ++i) {
    if (platform::QuitPending()) return;
    Reported([&] { decoding->Load(i, show, maxTextureSize); });
  }
  if (platform::QuitPending()) return;
  if (photos < kPhotosShown)
    platform::ShowMessageBox(TooFewPhotosMessage(show.PhotoList->size(), PhotoFolderPath(inputs.MediaRoot)),
                             "Darorad", platform::MessageIcon::Error);

  show.Quadric.reset(gluNewQuadric());
  if (show.Quadric) {
    gluQuadricNormals(show.Quadric.get(), GLU_SMOOTH);
    gluQuadricTexture(show.Quadric.get(), GL_TRUE);
  }
}

void FreeShow(ShowState& show) {
  show.MetaBallSet.reset();
  show.PhotoList.reset();
}

}  // namespace app
