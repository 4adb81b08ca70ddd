#include "app/ShowStartup.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <exception>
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
  {
    const StartupPhaseTimer timer(StartupPhase::Search);
    show.PhotoList = std::make_unique<std::vector<std::string>>(
        platform::FindFiles(PhotoPattern(inputs.MediaRoot), kPhotoAttributes));
  }

  // Every texture and the first nine photos are decoded, and their mipmaps built, on worker threads while
  // this thread uploads them and shows the loaders' boxes one by one, in the load order. A worker starts
  // a file only when no finished one waits, which keeps memory near the textures' own.
  std::vector<std::string> files;
  std::vector<GLuint*> targets;
  for (const MediaTexture& t : kMediaTextures) {
    files.push_back(MediaPath(inputs.MediaRoot, t.RelativePath));
    targets.push_back(&TextureOf(show, t.Slot));
  }
  const size_t photos = std::min<size_t>(kPhotosShown, show.PhotoList->size());
  for (size_t i = 0; i < photos; ++i) {
    files.push_back((*show.PhotoList)[i]);
    targets.push_back(&show.PhotoTextures[i]);
  }
  const unsigned workers = std::min(4u, platform::UsableProcessorCount());
  const size_t firstPhoto = files.size() - photos;
  const PictureStep cropPhotos = [firstPhoto](size_t index, PixelBuffer& picture) {
    if (index >= firstPhoto) picture = CropToAspect(picture, 4, 3);
  };
  DecodeAhead decoding(files, workers, 0, MaxTextureSize(), textures::MachineDecodeLimits(),
                       inputs.CropPhotos ? cropPhotos : PictureStep());
  for (size_t i = 0; i < files.size(); ++i) {
    if (platform::QuitPending()) return;
    Reported([&] {
      DecodedFile decoded = decoding.Take(i);
      AddStartupSeconds(StartupPhase::Decode, decoded.DecodeSeconds);
      AddStartupSeconds(StartupPhase::Chains, decoded.ChainSeconds);
      const StartupPhaseTimer timer(StartupPhase::Uploads);
      LoadDecodedTexture(std::move(decoded), *targets[i], &decoding.Storage());
    });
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
