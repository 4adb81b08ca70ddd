// The program's entry: the application object titled "Darorad", the main window Form1, the loop.
// The show reads no command line; it is started from the folder that holds media/.
#include <cstdio>
#include <string>

#include "app/Form1.h"
#include "platform/Platform.h"

int main() {
  platform::HoldTerminationRequests();
  std::string error;
  if (!platform::StartVideo(error)) {
    std::fprintf(stderr, "darorad: %s\n", error.c_str());
    return 1;
  }
  {
    platform::Application application("Darorad");
    platform::SdlWindow window("Form1", {239, 141, 804, 556});
    if (!window.Created()) {
      std::fprintf(stderr, "darorad: cannot create the main window: %s\n", platform::LastVideoError().c_str());
      platform::StopVideo();
      return 1;
    }
    app::TForm1 form(application, window);
    platform::SdlEventSource events(window);
    application.Run(events, [&] { form.ShowWindow(); });
  }
  platform::StopVideo();
  return 0;
}
