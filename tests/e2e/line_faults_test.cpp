// SPDX-License-Identifier: GPL-3.0-or-later
// What a bench does to the serial line, against the simulator's fault options: bytes
// lost in either direction, a programmer answering garbage, the device vanishing in the
// middle of a run. Every run ends, unlocked, and none of them claims success for a chip
// that does not hold the image.
#include <sys/resource.h>

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "buffer/hex_reader.h"
#include "buffer/hex_writer.h"
#include "engine_rig.h"
#include "support/sim_process.h"

namespace halvren::e2e {
namespace {

constexpr char kModel[] = "PIC16(L)F1827";
constexpr char kPart[] = "PIC16F1827";

// Program words whose bytes are all below 64 and EEPROM bytes below 100, so that no data
// byte on the wire looks like a request (100-106) and every lost byte stalls the exchange
// instead of shifting it.
// `words` limits the FLASH and EEPROM data to a short run.
void FillWithQuietData(MemoryBuffer& buffer, std::size_t words = SIZE_MAX) {
  for (std::size_t i = 0; i < buffer.flash.size() && i < words; ++i)
    buffer.flash[i] = static_cast<std::int32_t>((i & 0x3F) | (((i >> 6) & 0x3F) << 8));
  for (std::size_t i = 0; i < buffer.eeprom.size() && i < words; ++i) buffer.eeprom[i] = static_cast<std::int32_t>(i % 100);
  buffer.config[1] = 0x3FE4;
  buffer.config[2] = 0x1EFF;
}

bool Claimed(const test::FakeUiHost& host, const char* text) {
  for (const std::string& status : host.statusHistory) {
    if (status.find(text) != std::string::npos) return true;
  }
  return false;
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct LostByteCase {
  const char* what;
  const char* option;  // simulator fault option
  const char* every;   // its count: the Nth byte is lost, well inside the run
  bool verify;         // Verify instead of Program All
};

class LostByte : public ::testing::TestWithParam<LostByteCase> {};

TEST_P(LostByte, RunEndsByTheReplyTimeoutUnlockedAndClaimsNothing) {
  const LostByteCase& c = GetParam();
  RigOnSimulator line(ModelNumber(ShippedDeviceTable(), kModel), {"--part", kPart, c.option, c.every});
  ASSERT_TRUE(line.open());
  EngineRig& rig = line.rig;
  if (!c.verify) FillWithQuietData(rig.buffer);

  ASSERT_TRUE(rig.run(c.verify ? &Engine::StartVerify : &Engine::StartProgramAll, 120000));
  EXPECT_FALSE(rig.engine->running());
  EXPECT_FALSE(rig.host.locked);
  EXPECT_EQ(rig.host.unlockCount, rig.host.lockCount);
  const std::string title = c.verify ? "Verify" : "Program All";
  EXPECT_NE(rig.host.status.find("did not answer. " + title + " aborted."), std::string::npos) << rig.host.status;
  EXPECT_FALSE(Claimed(rig.host, "Chip programmed."));
  EXPECT_FALSE(Claimed(rig.host, "Chip verified."));
  EXPECT_TRUE(rig.host.messages.empty());  // an aborted check shows no report
  // The port still works: the next run gets going (and meets the next lost byte).
  EXPECT_TRUE(rig.run(&Engine::StartEraseAll, 60000));
  EXPECT_FALSE(rig.host.locked);
}

INSTANTIATE_TEST_SUITE_P(
    SerialLine, LostByte,
    ::testing::Values(LostByteCase{"program_request", "--lose-request-byte", "3001", false},
                      LostByteCase{"program_answer", "--lose-answer-byte", "2001", false},
                      LostByteCase{"verify_request", "--lose-request-byte", "3001", true},
                      LostByteCase{"verify_answer", "--lose-answer-byte", "2001", true}),
    [](const ::testing::TestParamInfo<LostByteCase>& info) { return std::string(info.param.what); });

// A small chip, so that reading it all back keeps the runs short.
constexpr char kSmallModel[] = "PIC12(L)F1501";
constexpr char kSmallPart[] = "PIC12F1501";
constexpr std::int32_t kLookalikeWords = 64;

// FLASH words whose low bytes look like requests (64h-6Ah): after a lost or garbled byte
// the programmer can take one of them for a request and answer it, so the exchange goes
// on out of step instead of stalling. Only reading the chip back tells.
void FillWithRequestLookalikes(MemoryBuffer& buffer) {
  for (std::int32_t i = 0; i < kLookalikeWords; ++i)
    buffer.flash[static_cast<std::size_t>(i)] = ((i * 7) % 0x40) << 8 | (0x64 + i % 7);
  buffer.config[1] = 0x3FE4;  // code protection off: a protected chip reads back as zeros
  buffer.config[2] = 0x3FFF;
}

TEST(SerialLine, RequestLookalikeDataIsProgrammedAndVerifiedOnAGoodLine) {
  RigOnSimulator line(ModelNumber(ShippedDeviceTable(), kSmallModel), {"--part", kSmallPart});
  ASSERT_TRUE(line.open());
  EngineRig& rig = line.rig;
  FillWithRequestLookalikes(rig.buffer);
  rig.engine->setVerifyAfterProgramming(true);
  ASSERT_TRUE(rig.run(&Engine::StartProgramAll, 120000));
  EXPECT_EQ(rig.host.status.rfind("Chip programmed and verified. ", 0), 0u) << rig.host.status;
  EXPECT_TRUE(rig.host.messages.empty()) << rig.host.messages.front().text;
  EXPECT_FALSE(rig.host.locked);
}

struct FaultCase {
  const char* what;
  const char* option;
  const char* every;
  // The fault always leaves the chip wrong. Otherwise it may hit only answer bytes whose
  // values carry no meaning, and the chip may well be right.
  bool chipWrong;
};

class FaultyLineWithVerify : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultyLineWithVerify, SuccessIsClaimedOnlyForAChipThatHoldsTheImage) {
  const FaultCase& c = GetParam();
  QTemporaryDir folder;
  const std::string dumpPath = folder.filePath(QStringLiteral("dump.hex")).toStdString();
  RigOnSimulator line(ModelNumber(ShippedDeviceTable(), kSmallModel),
                      {"--part", kSmallPart, c.option, c.every, "--dump", dumpPath});
  ASSERT_TRUE(line.open());
  EngineRig& rig = line.rig;
  FillWithRequestLookalikes(rig.buffer);
  rig.engine->setVerifyAfterProgramming(true);
  ASSERT_TRUE(rig.run(&Engine::StartProgramAll, 120000));
  EXPECT_FALSE(rig.engine->running());
  EXPECT_FALSE(rig.host.locked);
  EXPECT_FALSE(Claimed(rig.host, "Chip programmed. ")) << rig.host.status;
  const bool verified = rig.host.status.rfind("Chip programmed and verified. ", 0) == 0;
  const bool failedVerification = rig.host.status.rfind("Programming failed verification. ", 0) == 0;
  const bool aborted = rig.host.status.find("Program All aborted") != std::string::npos;
  EXPECT_TRUE(verified || failedVerification || aborted) << rig.host.status;
  if (c.chipWrong) {
    EXPECT_FALSE(verified) << rig.host.status;
  }

  // What the chip holds, as the simulator dumps it.
  ASSERT_EQ(line.sim.stop(), 0);
  MemoryBuffer chip = rig.buffer;
  resetBuffer(chip);
  ASSERT_TRUE(readHexFile(dumpPath, chip, rig.host));
  const bool holdsImage = chip.flash == rig.buffer.flash && chip.config == rig.buffer.config;
  if (verified) {
    EXPECT_TRUE(holdsImage);
  }
  if (c.chipWrong) {
    EXPECT_FALSE(holdsImage);
  }
}

INSTANTIATE_TEST_SUITE_P(
    SerialLine, FaultyLineWithVerify,
    // The program algorithm sends 12 bytes before its FLASH loop, 10 a word in it and 4
    // more at each page end: 16 + 10i + 4(i / 16) is word i's request (105), whose loss
    // makes its low byte arrive where a request is expected. The runs are shorter than
    // twice these counts, so each loses one byte.
    ::testing::Values(FaultCase{"request_word34", "--lose-request-byte", "364", true},
                      FaultCase{"request_word40", "--lose-request-byte", "424", true},
                      FaultCase{"request_word52", "--lose-request-byte", "548", true},
                      FaultCase{"request_word58", "--lose-request-byte", "608", true},
                      FaultCase{"request_word63", "--lose-request-byte", "658", true},
                      FaultCase{"answer_300", "--lose-answer-byte", "300", false},
                      FaultCase{"garble_9", "--garble-answer-byte", "9", false},
                      FaultCase{"garble_200", "--garble-answer-byte", "200", false}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.what); });

TEST(SerialLine, GarbageAnswersMakeVerifyReportMismatches) {
  // Every answer byte arrives with a wrong value: counts still match, data does not.
  RigOnSimulator line(ModelNumber(ShippedDeviceTable(), kModel), {"--part", kPart, "--garble-answer-byte", "1"});
  // Garbled, the device ID would stop both runs before the data; unchecked, the verify
  // has to find the garbage itself.
  ASSERT_TRUE(line.open(false));
  EngineRig& rig = line.rig;
  FillWithQuietData(rig.buffer, 16);

  ASSERT_TRUE(rig.run(&Engine::StartProgramAll, 120000)) << rig.host.status;
  EXPECT_EQ(rig.host.status.rfind("Chip programmed. ", 0), 0u) << rig.host.status;
  ASSERT_TRUE(rig.run(&Engine::StartVerify, 120000));
  EXPECT_EQ(rig.host.status.rfind("Chip verify failed. ", 0), 0u) << rig.host.status;
  EXPECT_EQ(rig.engine->state().mismatchCount, 25);
  ASSERT_FALSE(rig.host.messages.empty());
  EXPECT_EQ(rig.host.messages.back().text.rfind("Chip verify failed:", 0), 0u);
  EXPECT_EQ(rig.host.messages.back().kind, kMessageError);
  EXPECT_FALSE(Claimed(rig.host, "Chip verified."));
  EXPECT_FALSE(rig.host.locked);
}

TEST(SerialLine, GarbledReadAllGivesABufferThatSavesAndReadsBack) {
  // Garbled high bytes carry bits no 14-bit word has (CE82h).
  RigOnSimulator line(ModelNumber(ShippedDeviceTable(), kSmallModel), {"--part", kSmallPart, "--garble-answer-byte", "2"});
  ASSERT_TRUE(line.open(false));
  EngineRig& rig = line.rig;
  ASSERT_TRUE(rig.run(&Engine::StartReadAll, 120000));
  EXPECT_EQ(rig.host.status.rfind("Chip read. ", 0), 0u) << rig.host.status;
  for (const std::int32_t word : rig.buffer.flash) ASSERT_EQ(word & ~0x3FFF, 0) << word;
  for (const std::int32_t byte : rig.buffer.eeprom) ASSERT_EQ(byte & ~0xFF, 0) << byte;
  EXPECT_EQ(rig.buffer.config[1] & ~0x3FFF, 0);
  EXPECT_EQ(rig.buffer.config[2] & ~0x3FFF, 0);

  MemoryBuffer again = rig.buffer;
  resetBuffer(again);
  test::FakeUiHost ui;
  ASSERT_TRUE(readHexText(hexFileText(rig.buffer), again, ui)) << ui.messages.front().text;
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(again.flash, rig.buffer.flash);
  EXPECT_EQ(again.eeprom, rig.buffer.eeprom);
  EXPECT_EQ(again.config, rig.buffer.config);
}

TEST(SerialLine, VanishingDeviceEndsTheRunAndLeavesTheProcessIdle) {
  RigOnSimulator line(ModelNumber(ShippedDeviceTable(), kModel), {"--part", kPart});
  ASSERT_TRUE(line.open());
  EngineRig& rig = line.rig;
  FillWithQuietData(rig.buffer);

  // The simulator goes away (its end of the line closes) while the run is under way.
  bool stopped = false;
  QTimer::singleShot(400, [&] {
    EXPECT_TRUE(rig.engine->running());
    line.sim.stop();
    stopped = true;
  });
  ASSERT_TRUE(rig.run(&Engine::StartProgramAll, 60000));
  EXPECT_TRUE(stopped);
  EXPECT_FALSE(rig.engine->running());
  EXPECT_FALSE(rig.host.locked);
  EXPECT_FALSE(rig.port.PortReady);
  EXPECT_FALSE(Claimed(rig.host, "Chip programmed."));
  EXPECT_NE(rig.host.status.find("Program All aborted."), std::string::npos) << rig.host.status;

  // No busy loop after the error: over a second of event loop the process uses a
  // small fraction of one core.
  const double before = CpuSeconds();
  QTest::qWait(1000);
  const double used = CpuSeconds() - before;
  EXPECT_LT(used, 0.2) << used << " s of CPU in 1 s after the device vanished";
  // A new operation is refused cleanly: the port is gone.
  rig.engine->StartProgramAll();
  EXPECT_FALSE(rig.engine->running());
  EXPECT_FALSE(rig.host.locked);
}

}  // namespace
}  // namespace halvren::e2e
