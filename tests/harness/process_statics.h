// The statics of the game's scripts and of the advertising layer outlive scenes and runtimes,
// as they do in a running process. Tests (and the fuzz targets, which build without content or
// GoogleTest) put them back in one call.
#pragma once

namespace testing_harness {

// Whether the game saved by an earlier start stays (it stands for a file, which outlives the
// process) or goes.
enum class SavedGame { Dropped, Kept };

// Every static back to its value at process start, so that a test starts as a fresh process;
// the saved game slot back to the in-memory one, empty unless `saved` keeps its text.
void resetProcessStatics(SavedGame saved = SavedGame::Dropped);

} // namespace testing_harness
