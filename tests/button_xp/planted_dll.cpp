// A DLL placed beside the test exe: found by the ordinary search, never by a system-folder one.
extern "C" __declspec(dllexport) int PlantedFunction() { return 7; }
