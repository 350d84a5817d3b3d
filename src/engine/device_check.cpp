// SPDX-License-Identifier: GPL-3.0-or-later
// The device ID check ("checkdeviceid"): the word the preceding "temp=" read fetched
// from 8006h decides whether the run goes on, and what the user is told when it
// cannot. Detect uses the same instruction to find the model.
#include <string>

#include "buffer/hex_text.h"
#include "devices/device_ids.h"
#include "engine/engine.h"

namespace halvren {
namespace {

constexpr char kNothingChanged[] = "Nothing was erased or written.";
constexpr char kProgrammedNotVerified[] =
    "The chip was programmed before this check, so it was not verified: the chip that was in the socket holds the "
    "image, or part of it.";

// What to look at when no chip answers; the host names where the voltage is shown.
std::string CheckTheSocket(const UiHost& host) {
  return "Check that a chip sits in the socket the right way round, that all its pins make contact, and that the "
         "programmer gets its programming voltage" +
         host.vppCheckHint() + ".";
}

bool changesChip(InstructionKind kind) {
  using K = InstructionKind;
  switch (kind) {
    case K::WriteFlash:
    case K::WriteEeprom:
    case K::WriteConfig1:
    case K::WriteConfig2:
    case K::WriteConfig3:
    case K::WriteUserId:
    case K::WriteOscCal:
    case K::WriteBandgap:
    case K::SetFlashLoop:
    case K::SetEepromLoop:
    case K::SetUserIdLoop:
    case K::IfUserIds:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool Engine::checkIsMisplaced() {
  const std::int32_t at = state_.programCounter;
  if (at < 2 || decoded_[static_cast<std::size_t>(at - 1)].kind != InstructionKind::ReadTemp) {
    abandonScript("does not directly follow the 'temp=' read of the device ID word");
    return true;
  }
  // A check after the first write or loop comes too late to keep a wrong chip unchanged.
  for (std::int32_t i = 1; i < at; ++i) {
    if (changesChip(decoded_[static_cast<std::size_t>(i)].kind)) {
      abandonScript("comes after instruction " + std::to_string(i) + ", '" + state_.script[static_cast<std::size_t>(i)] +
                    "', where the chip may already have been changed");
      return true;
    }
  }
  return false;
}

void Engine::refuseChip(const std::string& status, const std::string& finding, const std::string& advice) {
  const std::string title = operationTitle();
  const std::string switchedOff = "\r\n" + title + " aborted; the programmer voltages were switched off.";
  // After the program half the chip that was in the socket holds what it wrote.
  if (stage_ != RunStage::ProgramHalf)
    refusal_ = {RunOutcome::NotVerified, status + " Chip programmed but not verified.",
                finding + "\r\n" + kProgrammedNotVerified + switchedOff};
  else
    refusal_ = {RunOutcome::ChipRefused, status + " " + title + " aborted.",
                finding + "\r\n" + kNothingChanged + advice + switchedOff};
  // The run ends when the power-off is answered, so that no answer of it is left to
  // arrive during the next run.
  SendPowerOff();
  state_.programCounter = state_.scriptLength + 1;
}

void Engine::checkDeviceId() {
  if (checkIsMisplaced()) return;
  const std::int32_t word = state_.tempWord & kDeviceIdWordMask;
  const bool detecting = operation_ == Operation::Detect;
  // Detect keeps the word whatever it names: an empty socket or an unknown chip too.
  if (detecting) detectedWord_ = word;
  if (!detecting) {
    const DeviceIds& own = model_.deviceIds;
    if (own.status == DeviceIds::Status::Absent) return advanceThenNext();
    if (own.status == DeviceIds::Status::NoId) return checkUnidentifiable(word);
    if (own.status == DeviceIds::Status::Malformed)
      return abandonScript("cannot check the chip: the model's device IDs '" + own.text +
                           "' are not two or three hexadecimal words of up to 3FFFh");
    if (const IdMatch match = MatchDeviceId(own, word); match != IdMatch::None) {
      host_.setStatus(FoundPartText(model_.name, own, match, word));
      chipPart_ = match;
      if (partFound_) partFound_(match);
      return advanceThenNext();
    }
  }

  if (ReadsAsNoChip(word)) {
    return refuseChip("No chip found.",
                      "No chip answered: the device ID reads " + hex4h(word) +
                          ".\r\n" + CheckTheSocket(host_));
  }
  const ChipIdentity found = table_ != nullptr ? IdentifyChip(*table_, word) : ChipIdentity{};
  if (found.model == 0) {
    return refuseChip("Unknown chip, device ID word " + hex4h(word) + ".",
                      "The chip in the socket reports the device ID word " + hex4h(word) +
                          ", which no model has: the part is not in the database.");
  }
  const DeviceModel& other = table_->model(found.model);
  const DeviceIds otherIds = ModelDeviceIds(other);
  if (detecting) {
    detected_ = found;
    host_.setStatus(FoundPartText(other.name, otherIds, found.match, word));
    return advanceThenNext();
  }
  const std::string part = PartName(other.name, found.match);
  refuseChip("Wrong chip: " + part + " in the socket.",
             "The chip in the socket is a " + part + " (" + IdText(otherIds, word) + "), not the selected " +
                 model_.name + ".",
             host_.selectModelAdvice(other.name, part));
}

void Engine::checkUnidentifiable(std::int32_t word) {
  // A part without a device ID cannot be told from another chip; only an empty socket,
  // which reads 0000h everywhere, can be refused.
  if ((word & kDeviceIdWordMask) == 0)
    return refuseChip("No chip found.",
                      "No chip answered: the word read from it is 0000h. The " + model_.name +
                          " has no device ID, so the chip could not be identified either.\r\n" +
                          CheckTheSocket(host_));
  host_.setStatus(model_.name + " has no device ID: the chip could not be identified.");
  advanceThenNext();
}

Engine::Ending Engine::detectEnding() {
  if (detected_.model == 0 || table_ == nullptr || detected_.model > table_->count())
    return {RunOutcome::ScriptError, "No device ID was read. Detect aborted.",
            "The detect algorithm ended without reading the device ID ('checkdeviceid')."};
  const DeviceModel& found = table_->model(detected_.model);
  const DeviceIds ids = ModelDeviceIds(found);
  std::string part = PartName(found.name, detected_.match);
  const std::string sharing = ModelsSharingId(*table_, detected_.model, detectedWord_);
  if (!sharing.empty()) part += " or a " + sharing + " (they report the same device ID; select the right one by hand)";
  if (chooseModel_) chooseModel_(detected_.model);
  if (partFound_) partFound_(detected_.match);
  // A front end without a model chooser (the command line) only reports what it found.
  const bool selected = static_cast<bool>(chooseModel_);
  return {RunOutcome::Completed,
          "Detected " + FoundPartText(found.name, ids, detected_.match, detectedWord_) +
              (selected ? ": " + found.name + " selected." : "."),
          "The chip in the socket is a " + part + " (" + IdText(ids, detectedWord_) + ")." +
              (selected ? "\r\nModel " + found.name + " is selected." : ""),
          kMessageInformation};
}

}  // namespace halvren
