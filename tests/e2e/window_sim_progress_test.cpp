// SPDX-License-Identifier: GPL-3.0-or-later
// The window's progress bar over a whole Program All with Verify after Programming
// against the simulator: it only grows, the title carries it, it ends at the end, and
// the exchanges counted before the run are the ones the run made.
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

#include "app/application.h"
#include "e2e/test_images.h"
#include "e2e/window_sim_fixture.h"

namespace halvren {
namespace {

constexpr char kModelName[] = "PIC12(L)F1501";

using WindowProgress = test::WindowOnSimulator;

TEST_F(WindowProgress, ProgramAllWithVerifyGrowsToTheEndAsOneRun) {
  ASSERT_NO_FATAL_FAILURE(startSimulator({"--part", e2e::PartsForModel(kModelName).simPart}));
  settings.numbers["Verify after Programming"] = 1;
  ASSERT_NO_FATAL_FAILURE(chooseModel(kModelName));
  Application& app = startApplication();
  ASSERT_EQ(app.state.model.name, kModelName);
  for (int i = 0; i < 200; ++i) app.state.buffer.flash[static_cast<std::size_t>(i)] = 0x3000 + i;
  app.form.updatedisplay();

  auto* bar = app.form.findChild<QProgressBar*>(QStringLiteral("progressbar"));
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->isVisible());
  QSignalSpy values(bar, &QProgressBar::valueChanged);
  QSignalSpy titles(&app.form, &QWidget::windowTitleChanged);
  QTest::mouseClick(app.form.findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
  ASSERT_TRUE(test::WaitUntilUnlocked(app.form, 400000)) << status().toStdString();
  EXPECT_TRUE(status().startsWith("Chip programmed and verified. ")) << status().toStdString();

  // The bar grew, step by step, to its end and only then went.
  ASSERT_GE(values.size(), 3);
  std::vector<int> seen;
  for (const QList<QVariant>& change : values) seen.push_back(change.at(0).toInt());
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_EQ(seen.back(), bar->maximum());
  EXPECT_LT(seen.front(), bar->maximum() / 2);
  EXPECT_FALSE(bar->isVisible());
  // The title led with the percentage of Program All and got its own back.
  bool percentTitle = false;
  for (const QList<QVariant>& change : titles)
    percentTitle = percentTitle || change.at(0).toString().contains(QStringLiteral(" % Program All - Tarvane Halvren"));
  EXPECT_TRUE(percentTitle);
  EXPECT_EQ(app.form.windowTitle(), "Tarvane Halvren");
  // Both halves were one run, counted exactly before it started.
  const RunProgress& progress = app.engine->progress();
  EXPECT_FALSE(progress.active());
  EXPECT_GT(progress.done().exchanges, 400);
  EXPECT_NEAR(static_cast<double>(progress.total().exchanges), static_cast<double>(progress.done().exchanges),
              0.01 * static_cast<double>(progress.done().exchanges));
}

}  // namespace
}  // namespace halvren
