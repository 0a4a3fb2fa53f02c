#pragma once

#include <QString>

#include <functional>

// Told as a long pass goes on: `done` of `total` steps are behind it, the
// last one on the file `name`. Returns false to stop the pass there, before
// its next step.
using TPassProgress = std::function<bool(int done, int total, const QString& name)>;
