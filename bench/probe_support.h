// SPDX-License-Identifier: GPL-2.0-or-later
// What the benchmark probes share: times, medians, verdicts against a target, an idle
// event loop and a watch on paints.
#pragma once

#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QPoint>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline void verdict(const char* what, double value, const char* unit, double low, double high) {
    const bool pass = value >= low && value <= high;
    std::printf("  %-44s %9.2f %-3s target %g..%g  %s\n", what, value, unit, low, high,
                pass ? "PASS" : "FAIL");
}

// Lets the event loop run, idle, for `ms` milliseconds.
inline void spin(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Counts the paint events of widgets, with the widget's place at each.
class Watch : public QObject {
public:
    struct Paint {
        QObject* widget;
        QPoint at;
        Clock::time_point when;
    };
    std::vector<Paint> paints;

    void watch(QWidget& widget) { widget.installEventFilter(this); }
    void clear() { paints.clear(); }
    int paintsOf(const QWidget& widget) const {
        return static_cast<int>(std::count_if(paints.begin(), paints.end(),
                                              [&](const Paint& p) { return p.widget == &widget; }));
    }

protected:
    bool eventFilter(QObject* target, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            auto* widget = static_cast<QWidget*>(target);
            paints.push_back({target, widget->pos(), Clock::now()});
        }
        return false;
    }
};

}  // namespace bench
