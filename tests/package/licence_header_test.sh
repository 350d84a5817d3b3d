#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every source file of the tree names its licence in its first lines.
set -euo pipefail
root=$1
missing=0
while IFS= read -r -d '' file; do
  if ! head -n 3 "$file" | grep -q 'SPDX-License-Identifier: GPL-3.0-or-later'; then
    echo "no licence line: ${file#"$root"/}"
    missing=1
  fi
done < <(find "$root/src" "$root/tests" "$root/tools" "$root/bench" "$root/fuzz" "$root/scripts" "$root/samples" \
              "$root/CMakeLists.txt" "$root/.ci/run" "$root/data/halvren-cli.bash-completion" \
              -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.sh' -o -name '*.asm' -o -name CMakeLists.txt \
                         -o -name run -o -name '*.bash-completion' \) -print0)
exit "$missing"
