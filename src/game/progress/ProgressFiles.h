#pragma once
// The device's progress files as one ProgressValue: "scoring", "topunlocklevel", "dailyresults"
// and "completedachievement", in their own formats. The files stay the device's truth: another
// copy is only ever merged into them, and an entry this reader cannot use is left where it is for
// the file's owner to set aside, never dropped by a merge.

#include <cstdint>

#include "game/progress/ProgressValue.h"
#include "game/progress/SavedFiles.h"

namespace veltis::game {

class ProgressFiles {
  public:
    explicit ProgressFiles(const SavedFiles& files);

    // What the files hold, under the given epoch (the files do not keep one).
    ProgressValue read(std::int64_t epoch) const;
    // Merges another copy into the files, ignoring its epoch, and writes only the files the merge
    // changes. A file that cannot be read as a whole is not written. Whether every write
    // succeeded.
    bool mergeIn(const ProgressValue& other) const;

  private:
    bool mergeScoring(const ProgressValue& other) const;
    bool mergeUnlocks(const ProgressValue& other) const;
    bool mergeDaily(const ProgressValue& other) const;
    bool mergeAchievements(const ProgressValue& other) const;

    const SavedFiles& files_;
};

}  // namespace veltis::game
