#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "app/Music.h"
#include "app/ShowClock.h"
#include "app/ShowScenes.h"
#include "app/ShowState.h"
#include "platform/Clock.h"
#include "platform/FileSearch.h"
#include "platform/MessageBox.h"
#include "platform/QuitRequest.h"
#include "platform/System.h"
#include "textures/Textures.h"

ShowState Show;

namespace {

constexpr const char* kGreetingLines[13] = {
    "Tulumbo", "quiere",    "una feliz navidad", "------------------", "Credits:", "Halcon Rojo",   "Tio Nevado",
    "Raton Veloz", "Mago", "Lobo Gris",  "Buho", "Mano de Hierro", "Y TU!!!"};

constexpr int kPhotosShown = 9;

// A start-up step whose failure is reported in the standard error box; start-up then goes on. A step
// stopped by a quit request is no failure.
template <typename Step>
void Reported(Step step) {
  try {
    step();
  } catch (const std::exception& e) {
    if (!platform::QuitRequested()) platform::ShowMessageBox(e.what(), "Darorad", platform::MessageIcon::Error);
  }
}

std::string TooFewPhotosMessage(size_t found) {
  // Message boxes break lines only where the text does.
  return "Only " + std::to_string(found) + (found == 1 ? " photo was" : " photos were") +
         " found in media/fotos/.\nThe show needs at least nine JPEG files (*.jpg) in media/fotos/ or its "
         "subfolders;\nthe first nine by name are shown.\nThe show goes on without the missing photos.";
}

}  // namespace

void InitScene() {
  glClearColor(0, 0, 0, 0);
  glShadeModel(GL_SMOOTH);
  glClearDepth(1.0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glEnable(GL_TEXTURE_2D);
  LoadShow();
}

void CreateMetaBallSet() {
  Show.MetaBallSet = std::make_unique<TMetaBalls>();
  Show.MetaBallSet->SetExtent(7.5f);
  for (TMetaBall& ball : Show.MetaBallStore) {
    ball = TMetaBall{};
    ball.Radius = 0.9f;
    Show.MetaBallSet->AddBall(&ball);
  }
}

void LoadShow() {
  for (int i = 0; i < 13; ++i) Show.GreetingLines[i] = kGreetingLines[i];
  CreateMetaBallSet();
  Show.TextFont = std::make_unique<TFuente>();

  Show.ScreenSaverWasActive = platform::ScreenSaverEnabled();
  platform::SetScreenSaverActive(false);

  // A quit request during loading ends it: the event loop then closes the window as for any close.
  if (platform::QuitPending()) return;
  Show.PhotoList = std::make_unique<std::vector<std::string>>(platform::FindFiles(
      "media/fotos/*.jpg", platform::kAttrReadOnly | platform::kAttrHidden | platform::kAttrSystem |
                               platform::kAttrArchive));

  // Every texture and the first nine photos are decoded, and their mipmaps built, on worker threads while
  // this thread uploads them and shows the loaders' boxes one by one, in the load order. A worker starts
  // a file only when no finished one waits, which keeps memory near the textures' own.
  const struct {
    const char* file;
    GLuint* texture;
  } textures[] = {
      {"media/texturas/tunnel2.bmp", &Show.TunnelTexture},  {"media/texturas/Dado-1.jpg", &Show.DieTextures[1]},
      {"media/texturas/flare.jpg", &Show.FlareTexture},     {"media/texturas/Dado-2.jpg", &Show.DieTextures[2]},
      {"media/texturas/Dado-3.jpg", &Show.DieTextures[3]},  {"media/texturas/Dado-4.jpg", &Show.DieTextures[4]},
      {"media/texturas/Dado-5.jpg", &Show.DieTextures[5]},  {"media/texturas/Dado-6.jpg", &Show.DieTextures[6]},
      {"media/texturas/cartel.jpg", &Show.PhotoTextures[9]},
  };
  std::vector<std::string> files;
  std::vector<GLuint*> targets;
  for (const auto& t : textures) {
    files.push_back(t.file);
    targets.push_back(t.texture);
  }
  const size_t photos = std::min<size_t>(kPhotosShown, Show.PhotoList->size());
  for (size_t i = 0; i < photos; ++i) {
    files.push_back((*Show.PhotoList)[i]);
    targets.push_back(&Show.PhotoTextures[i]);
  }
  const unsigned workers = std::min(4u, platform::UsableProcessorCount());
  DecodeAhead decoding(files, workers, 0, MaxTextureSize());
  for (size_t i = 0; i < files.size(); ++i) {
    if (platform::QuitPending()) return;
    Reported([&] { LoadDecodedTexture(decoding.Take(i), *targets[i]); });
  }
  if (platform::QuitPending()) return;
  if (photos < kPhotosShown)
    platform::ShowMessageBox(TooFewPhotosMessage(Show.PhotoList->size()), "Darorad", platform::MessageIcon::Error);

  Show.Quadric.reset(gluNewQuadric());
  if (Show.Quadric) {
    gluQuadricNormals(Show.Quadric.get(), GLU_SMOOTH);
    gluQuadricTexture(Show.Quadric.get(), GL_TRUE);
  }

  if (platform::QuitPending()) return;
  StartMusic("media/musica/359DOT60.IT");
  Clock.StartTicks = platform::GetTickCount();
}

void FreeShow() {
  Show.MetaBallSet.reset();
  Show.PhotoList.reset();
}
