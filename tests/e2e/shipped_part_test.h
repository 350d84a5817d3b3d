// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A test for one model of the shipped database (its name the parameter): the model's
// number, the simulator's part and a small image assembled for it in a private folder.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

#include "buffer/hex_reader.h"
#include "engine_rig.h"
#include "part_table.h"
#include "test_images.h"

namespace halvren::e2e {

class ShippedPartTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    parts_ = PartsForModel(GetParam());
    modelNumber_ = ModelNumber(ShippedDeviceTable(), GetParam());
    ASSERT_GT(modelNumber_, 0);
    part_ = sim::FindPart(parts_.simPart);
    ASSERT_NE(part_, nullptr) << parts_.simPart;
    std::string error;
    imagePath_ = AssembleImage(*part_, parts_.processor, dir(), "image", error);
    ASSERT_FALSE(imagePath_.empty()) << error;
  }

  std::string dir() const { return folder_.path().toStdString(); }
  std::string path(const std::string& name) const { return dir() + "/" + name; }

  // Loads an image into the rig's buffer through the application's HEX reader.
  void loadImage(EngineRig& rig, const std::string& hexPath) {
    ASSERT_TRUE(readHexFile(hexPath, rig.buffer, rig.host)) << (rig.host.messages.empty() ? "" : rig.host.messages.back().text);
  }

  QTemporaryDir folder_;
  ModelParts parts_;
  int modelNumber_ = 0;
  const sim::PartInfo* part_ = nullptr;
  std::string imagePath_;
};

}  // namespace halvren::e2e
