// The statics of the game's scripts and of the advertising layer outlive scenes and runtimes,
// as they do in a running process. Tests (and the fuzz targets, which build without content or
// GoogleTest) put them back in one call.
#pragma once

namespace testing_harness {

// Every static back to its value at process start, so that a test starts as a fresh process.
void resetProcessStatics();

} // namespace testing_harness
