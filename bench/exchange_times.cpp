#include "exchange_times.h"

#include <algorithm>
#include <numeric>

namespace halvren::bench {
namespace {

double Micros(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// The value below which `fraction` of the samples lie; 0 without samples.
double Quantile(std::vector<double> samples, double fraction) {
  if (samples.empty()) return 0;
  const auto at = static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1));
  std::nth_element(samples.begin(), samples.begin() + static_cast<long>(at), samples.end());
  return samples[at];
}

}  // namespace

void ExchangeTimes::restart() { *this = ExchangeTimes{}; }

void ExchangeTimes::wrote() {
  const Clock::time_point now = Clock::now();
  if (lastReceipt_) turnaroundsUs_.push_back(Micros(now - *lastReceipt_));
  lastReceipt_.reset();
  lastWrite_ = now;
}

void ExchangeTimes::received() {
  const Clock::time_point now = Clock::now();
  if (lastWrite_) waitsUs_.push_back(Micros(now - *lastWrite_));
  lastWrite_.reset();
  lastReceipt_ = now;
}

void ExchangeTimes::waited() { lastReceipt_.reset(); }

ExchangeTimeFigures ExchangeTimes::figures() const {
  const auto seconds = [](const std::vector<double>& us) { return std::accumulate(us.begin(), us.end(), 0.0) / 1e6; };
  return {seconds(waitsUs_),         seconds(turnaroundsUs_),       Quantile(waitsUs_, 0.1),
          Quantile(waitsUs_, 0.5),   Quantile(waitsUs_, 0.99),      Quantile(turnaroundsUs_, 0.5),
          Quantile(turnaroundsUs_, 0.9)};
}

}  // namespace halvren::bench
