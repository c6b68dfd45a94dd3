// The web preference store on a real browser's local storage (run by tests/e2e/smoke.mjs in a
// fresh browser profile, so clearing the storage loses nothing).
#include <emscripten/emscripten.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <string>
#include <vector>

#include "engine/prefs/web_prefs.h"

namespace {

// The bodies are JavaScript, which clang-format would break.
// clang-format off

EM_JS(void, storageClear, (), { localStorage.clear(); });

// Writes directly to the browser's storage, past the store under test, so a test can plant text
// that the store itself would not write.
EM_JS(void, storageSet, (const char* item, const char* value), {
    localStorage.setItem(UTF8ToString(item), UTF8ToString(value));
});

// The item's text, or "<none>".
EM_JS(int, storageGet, (const char* item, char* out, int capacity), {
    var v = localStorage.getItem(UTF8ToString(item));
    stringToUTF8(v === null ? "<none>" : v, out, capacity);
    return 0;
});

// Counts the items of the whole site, whatever their prefix.
EM_JS(int, storageLength, (), { return localStorage.length; });

// Every write is refused as by a full storage, until allowed again.
EM_JS(void, refuseWrites, (int refuse), {
    if (refuse) {
        // The real method is kept on window because the two calls share no local variables. Calls
        // must come in pairs: refusing twice in a row would save the refusing function as the real
        // one.
        window.realSetItem = Storage.prototype.setItem;
        Storage.prototype.setItem = function() {
            throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
        };
    } else {
        Storage.prototype.setItem = window.realSetItem;
    }
});

// window.localStorage throws, as with storage turned off in the browser's settings.
EM_JS(void, disableStorage, (int disable), {
    if (disable) {
        // Reading the value would not do: the property's descriptor is saved so that the property
        // itself can be put back afterwards.
        window.realStorage = Object.getOwnPropertyDescriptor(window, "localStorage");
        Object.defineProperty(window, "localStorage", {
            configurable: true,
            get: function() { throw new DOMException("Access is denied.", "SecurityError"); }
        });
    } else {
        Object.defineProperty(window, "localStorage", window.realStorage);
    }
});

// clang-format on

std::string stored(const std::string& item) {
    // Longer text is cut to fit, at 127 bytes and the terminator.
    char buf[128];
    storageGet(item.c_str(), buf, sizeof buf);
    return buf;
}

// Each test starts with an empty storage and an empty log, so counts of items and of log lines can
// be checked exactly.
class WebPrefsTest : public ::testing::Test {
  protected:
    void SetUp() override { storageClear(); }

    // The function refers to this fixture, so a store that holds it must not outlive the test.
    engine::PrefsLogSink sink() {
        return [this](const std::string& line) { log.push_back(line); };
    }
    // Counts the lines that contain the text, not the times it occurs.
    size_t logged(const std::string& text) const {
        return std::count_if(log.begin(), log.end(), [&](const std::string& l) {
            return l.find(text) != std::string::npos;
        });
    }

    std::vector<std::string> log;
};

TEST_F(WebPrefsTest, ValuesRoundTripThroughLocalStorage) {
    {
        // The first store is gone at the end of this block, so the checks that follow rest on what
        // reached the browser.
        engine::WebPrefs prefs(sink());
        EXPECT_EQ(prefs.getInt("SelStyle"), 0);
        EXPECT_FALSE(prefs.hasKey("SelStyle"));
        EXPECT_EQ(storageLength(), 0) << "reading creates nothing";
        prefs.setInt("SelStyle", 2);
        prefs.setInt("RecordScore0_5", -7);
        prefs.setInt("RecordCount0_5", INT_MAX);
        EXPECT_EQ(prefs.getInt("SelStyle"), 2);
    }
    EXPECT_EQ(stored("tilestack:SelStyle"), "2");
    EXPECT_EQ(stored("tilestack:RecordScore0_5"), "-7");
    EXPECT_EQ(stored("tilestack:RecordCount0_5"), "2147483647");

    // A new store has nothing from the first one's memory, so these values must come from the
    // storage.
    engine::WebPrefs again(sink());
    EXPECT_EQ(again.getInt("SelStyle"), 2);
    EXPECT_TRUE(again.hasKey("RecordScore0_5"));
    EXPECT_EQ(again.getInt("RecordScore0_5"), -7);
    EXPECT_EQ(again.getInt("RecordCount0_5"), INT_MAX);
    again.deleteKey("SelStyle");
    EXPECT_FALSE(again.hasKey("SelStyle"));
    EXPECT_EQ(stored("tilestack:SelStyle"), "<none>");
    EXPECT_TRUE(log.empty());
}

TEST_F(WebPrefsTest, TextThatIsNotAPlainInt32ReadsAsMissingAndIsReportedOnce) {
    const std::string bad[] = {"abc",
                               "12.5",
                               " 7",
                               "7 ",
                               "",
                               "+3",
                               "0x10",
                               "1e3",
                               "--1",
                               "-",
                               "2147483648",
                               "-2147483649",
                               std::string(80, '9')};
    for (size_t i = 0; i < std::size(bad); ++i)
        storageSet(("tilestack:Bad" + std::to_string(i)).c_str(), bad[i].c_str());
    // The lowest 32-bit value is valid; the list above holds the number one below it.
    storageSet("tilestack:Low", "-2147483648");
    storageSet("tilestack:Padded", "007");

    engine::WebPrefs prefs(sink());
    for (size_t i = 0; i < std::size(bad); ++i) {
        const std::string key = "Bad" + std::to_string(i);
        SCOPED_TRACE(key + " = \"" + bad[i] + "\"");
        EXPECT_EQ(prefs.getInt(key), 0);
        EXPECT_FALSE(prefs.hasKey(key));
        // The closing quote is part of the search; without it "Bad1" would also match the lines
        // for Bad10, Bad11 and Bad12.
        EXPECT_EQ(logged("\"tilestack:" + key + "\""), 1u);
    }
    // Three of the texts are numbers outside 32 bits, yet two lines say so; the remaining one is
    // reported in other words.
    EXPECT_EQ(logged("beyond the 32-bit range"), 2u);
    EXPECT_EQ(log.size(), std::size(bad)) << "each bad value once, though read twice";
    EXPECT_EQ(prefs.getInt("Low"), INT_MIN);
    EXPECT_EQ(prefs.getInt("Padded"), 7);

    // The game's own value replaces the bad text; storing the 0 it read is a change too.
    prefs.setInt("Bad0", 5);
    prefs.setInt("Bad1", 0);
    EXPECT_EQ(stored("tilestack:Bad0"), "5");
    EXPECT_EQ(stored("tilestack:Bad1"), "0");
    prefs.deleteKey("Bad2");
    EXPECT_EQ(stored("tilestack:Bad2"), "<none>");
}

TEST_F(WebPrefsTest, OtherItemsOfTheSiteAreNeverTouched) {
    // Near misses of the game's key: no prefix, another prefix, the prefix without its colon, and
    // the prefix in another case.
    storageSet("SelStyle", "1");
    storageSet("other:SelStyle", "5");
    storageSet("tilestackSelStyle", "3");
    storageSet("Tilestack:SelStyle", "4");

    engine::WebPrefs prefs(sink());
    EXPECT_EQ(prefs.getInt("SelStyle"), 0);
    prefs.setInt("SelStyle", 2);
    // The name is prefixed like the rest, so this aims at "tilestack:other:SelStyle", which does
    // not exist.
    prefs.deleteKey("other:SelStyle");
    EXPECT_EQ(stored("tilestack:SelStyle"), "2");
    EXPECT_EQ(stored("SelStyle"), "1");
    EXPECT_EQ(stored("other:SelStyle"), "5") << "a key of the game's is always prefixed";
    EXPECT_EQ(stored("tilestackSelStyle"), "3");
    EXPECT_EQ(stored("Tilestack:SelStyle"), "4");
    // The four planted items and the one the store wrote.
    EXPECT_EQ(storageLength(), 5);
}

TEST_F(WebPrefsTest, AFullStorageKeepsValuesInMemoryAndIsRetried) {
    engine::WebPrefs prefs(sink());
    refuseWrites(1);
    prefs.setInt("A", 1);
    prefs.setInt("B", 2);
    // A changes again while it waits, so the later retry has to write 3 and not 1.
    prefs.setInt("A", 3);
    refuseWrites(0);
    EXPECT_EQ(prefs.getInt("A"), 3);
    EXPECT_EQ(prefs.getInt("B"), 2);
    // Writing is possible again by now, but the two reads above did not set off a retry.
    EXPECT_EQ(stored("tilestack:A"), "<none>");
    // Three writes in a row were refused, and the log holds one line for them.
    EXPECT_EQ(logged("QuotaExceededError"), 1u);
    EXPECT_EQ(log.size(), 1u);

    // Room again: the next change writes what was waiting.
    prefs.setInt("C", 4);
    EXPECT_EQ(stored("tilestack:A"), "3");
    EXPECT_EQ(stored("tilestack:B"), "2");
    EXPECT_EQ(stored("tilestack:C"), "4");
}

TEST_F(WebPrefsTest, WithoutStorageTheGameGoesOnInMemory) {
    storageSet("tilestack:Kept", "9");
    disableStorage(1);
    {
        engine::WebPrefs prefs(sink());
        // The stored 9 cannot be reached, so the key reads as missing.
        EXPECT_EQ(prefs.getInt("Kept"), 0);
        prefs.setInt("X", 4);
        prefs.setInt("Y", 5);
        EXPECT_EQ(prefs.getInt("X"), 4);
        EXPECT_TRUE(prefs.hasKey("Y"));
        // Deleting works on the values in memory too, so X is gone although no storage backs it.
        prefs.deleteKey("X");
        EXPECT_FALSE(prefs.hasKey("X"));
    }
    // The store is destroyed before the storage returns, so its values cannot be written late; Y
    // is checked for this below.
    disableStorage(0);
    EXPECT_EQ(logged("local storage is unavailable (SecurityError)"), 1u);
    // Two sets and a delete could not be written, and one line covers them.
    EXPECT_EQ(logged("cannot write to local storage (SecurityError)"), 1u);
    EXPECT_EQ(log.size(), 2u);
    // Running without storage has left the earlier value as it was.
    EXPECT_EQ(stored("tilestack:Kept"), "9");
    EXPECT_EQ(stored("tilestack:Y"), "<none>");
}

} // namespace
