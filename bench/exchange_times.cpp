// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange_times.h"

namespace halvren::bench {
namespace {

// Splits each exchange's time in two. wrote() closes the turnaround opened by the last receipt and
// opens a wait. received() closes that wait and opens a turnaround. waited() drops an open
// turnaround, so a script wait is never counted.
double Micros(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

}  // namespace

void ExchangeTimes::restart() { *this = ExchangeTimes{}; }

void ExchangeTimes::wrote() {
  const Clock::time_point now = Clock::now();
  if (lastReceipt_) turnarounds_.add(Micros(now - *lastReceipt_));
  // Cleared so that further bytes of the same request add no turnaround.
  lastReceipt_.reset();
  lastWrite_ = now;
}

void ExchangeTimes::received() {
  const Clock::time_point now = Clock::now();
  if (lastWrite_) waits_.add(Micros(now - *lastWrite_));
  lastWrite_.reset();
  lastReceipt_ = now;
}

void ExchangeTimes::waited() { lastReceipt_.reset(); }

ExchangeTimeFigures ExchangeTimes::figures() const {
  return {waits_.totalUs() / 1e6,     turnarounds_.totalUs() / 1e6, waits_.quantile(0.1),
          waits_.quantile(0.5),       waits_.quantile(0.99),        turnarounds_.quantile(0.5),
          turnarounds_.quantile(0.9)};
}

}  // namespace halvren::bench
