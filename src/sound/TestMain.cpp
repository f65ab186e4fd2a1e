// The test program's main (sound/testing/SoundTestMain.h).
#include "sound/testing/SoundTestMain.h"

int main(int argc, char** argv)
{
    return RunSoundTests(argc, argv);
}
