// A loadable library without the module's entry points, for the host's failure path.
extern "C" int notTheModule()
{
    return 0;
}
