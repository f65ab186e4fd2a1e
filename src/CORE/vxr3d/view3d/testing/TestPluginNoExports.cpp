// Test support: a shared object named like a renderer plug-in without its exports.
extern "C" __attribute__((visibility("default"))) int vxrSomethingElse()
{
    return 7;
}
