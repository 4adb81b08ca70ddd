// darorad-box < REQUEST: shows one message box for the show, which starts it from its own folder
// (platform/BoxHelper.h holds the request's form and the box's lifetime).
#include "platform/BoxHelper.h"

int main(int argc, char** argv) { return platform::RunBoxHelper(argc, argv); }
