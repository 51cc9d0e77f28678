#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# slurm_test.sh PREFIX: runs the tutorial's Slurm job array for real. Starts a cluster of one
# node on this machine alone (munged, slurmctld and slurmd, listening on 127.0.0.1 only, with
# their configuration, key, state and logs in a scratch directory), makes four stations from the
# examples of PREFIX as the tutorial does, submits examples/stations.sbatch with the commands the
# tutorial shows, waits for the array (at most 120 s) and compares each task's reports with a
# direct run of linfit and movavg of PREFIX on the same station. Runs as root, as slurmd must;
# needs Debian's munge, slurmctld, slurmd and slurm-client (CMake runs it through needs.sh).
# Stops every daemon it started, also when TERM, INT or HUP comes, at any time (a CTest timeout,
# a ^C): the daemons run in sessions of their own, out of reach of a signal to this script's
# process group, and are stopped one by one, by PID, in the order that lets each end cleanly. The
# munge key lives only until munged has read it.
#
# With HYDROKIT_SLURM_HOLD=FILE, once the cluster is up it writes its scratch directory and the
# daemons' PIDs to FILE and waits there, for a test to interrupt it.
set -euo pipefail
prefix=$1
bin=$prefix/bin
docdir=$prefix/share/doc/hydrokit
export PATH=$bin:$PATH:/usr/sbin:/sbin

[ "$(id -u)" -eq 0 ] || { echo "slurm_test.sh: slurmd runs jobs as their user: run as root" >&2; exit 1; }

work=$(mktemp -d)
chmod 755 "$work"  # munged serves only from a socket whose directories all may enter
mkdir -m 700 "$work/key"
mkdir -m 755 "$work/munge" "$work/state" "$work/spool" "$work/log"
# Without a configuration file the Slurm commands would ask DNS for a controller.
export SLURM_CONF=$work/slurm.conf
daemons=()
job=

stop() {  # stop PID: TERM, then KILL if it is still there after 10 s
  local tries=0
  kill "$1" 2>/dev/null || return 0
  while kill -0 "$1" 2>/dev/null && [ $tries -lt 100 ]; do sleep 0.1; tries=$((tries + 1)); done
  kill -KILL "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
show_logs() {
  local log
  for log in "$work"/log/* "$work"/hydro/runs/slurm-*.log; do
    [ -s "$log" ] && { echo "--- ${log#"$work"/}"; tail -n 20 "$log"; }
  done >&2
  return 0
}
cleanup() {
  local status=$? tries=0 i
  trap '' TERM INT HUP  # a second signal must not cut the cleanup short
  [ $status -lt 128 ] || echo "slurm_test.sh: stopped by a signal, stopping the cluster" >&2
  if [ -n "$job" ]; then  # a job cut short by a failure: its tasks end before their daemon
    scancel "$job" 2>/dev/null || true
    while [ -n "$(squeue -h -j "$job" 2>/dev/null)" ] && [ $tries -lt 100 ]; do
      sleep 0.1
      tries=$((tries + 1))
    done
  fi
  for ((i = ${#daemons[@]} - 1; i >= 0; i--)); do stop "${daemons[i]}"; done
  [ $status -eq 0 ] || show_logs
  rm -rf "$work"
  exit $status
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
free_port() {  # a port of 127.0.0.1 that nothing listens on, other than $1
  local port tries
  for tries in $(seq 50); do
    port=$((20000 + RANDOM % 40000))
    [ "$port" != "${1:-}" ] && ! listening "$port" && { echo "$port"; return 0; }
  done
  echo "slurm_test.sh: no free port on 127.0.0.1" >&2
  return 1
}
wait_for() {  # wait_for WHAT SECONDS COMMAND...: until COMMAND succeeds
  local what=$1 limit=$((SECONDS + $2))
  shift 2
  until "$@"; do
    [ $SECONDS -lt $limit ] || { echo "slurm_test.sh: $what" >&2; return 1; }
    sleep 0.2
  done
}

mungekey --create --keyfile="$work/key/munge.key"
socket=$work/munge/munge.socket
setsid munged --foreground --socket="$socket" --key-file="$work/key/munge.key" \
  --pid-file="$work/munge/munged.pid" --seed-file="$work/munge/munged.seed" \
  2>"$work/log/munged.log" &
daemons+=($!)
wait_for "munged made no socket in 10 s" 10 test -S "$socket"
rm -f "$work/key/munge.key"  # munged holds it; nothing else reads it

node=$(hostname -s)
ctld_port=$(free_port)
slurmd_port=$(free_port "$ctld_port")
cat >"$SLURM_CONF" <<EOF
ClusterName=hydrokit
SlurmctldHost=localhost
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
CommunicationParameters=NoInAddrAny,NoCtldInAddrAny
AuthType=auth/munge
AuthInfo=socket=$socket
CredType=cred/munge
SlurmUser=root
SlurmdUser=root
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
MpiDefault=none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
ReturnToService=2
$(slurmd -C | grep '^NodeName=') NodeAddr=127.0.0.1
PartitionName=hydrokit Nodes=$node Default=YES MaxTime=INFINITE State=UP
EOF
grep -q "^NodeName=$node " "$SLURM_CONF" ||
  { echo "slurm_test.sh: slurmd -C does not describe the node $node" >&2; exit 1; }
setsid slurmctld -D -f "$SLURM_CONF" >"$work/log/slurmctld.log" 2>&1 &
daemons+=($!)
setsid slurmd -D -f "$SLURM_CONF" >"$work/log/slurmd.log" 2>&1 &
daemons+=($!)
node_idle() { [ "$(sinfo -h -n "$node" -o %T 2>/dev/null)" = idle ]; }
wait_for "the node $node is not idle after 30 s" 30 node_idle
if [ -n "${HYDROKIT_SLURM_HOLD:-}" ]; then
  echo "$work ${daemons[*]}" >"$HYDROKIT_SLURM_HOLD"
  while :; do sleep 0.1; done
fi

# The stations of the tutorial: station s adds s + s·day/1000 to the example series.
cp -r "$docdir/examples" "$work/hydro"
cd "$work/hydro"
mkdir stations
for s in 1 2 3 4; do
  awk -v s=$s 'NR == 1 { print; next } { print $1, $2 + s + s * $1 / 1000 }' linfit.in \
    >stations/station$s.in
done

# The submission as the tutorial shows it: its ```sh block that runs sbatch.
submit=$(awk '/^```sh$/ { inside = 1; block = ""; next }
  inside && /^```$/ { inside = 0; if (block ~ /sbatch /) { printf "%s", block; exit } next }
  inside { block = block $0 "\n" }' "$docdir/tutorial.md")
[ -n "$submit" ] || { echo "slurm_test.sh: tutorial.md shows no sbatch command" >&2; exit 1; }
started=$SECONDS
submitted=$(bash -eu -c "$submit")
job=${submitted#Submitted batch job }
[[ "$job" =~ ^[0-9]+$ ]] || { echo "slurm_test.sh: sbatch said: $submitted" >&2; exit 1; }
tasks=$(wc -l <stations.list)

# Each task of the array as "TASK STATE EXIT", once all have ended.
task_states() {
  scontrol -o show job "$job" |
    sed -n 's/.* ArrayTaskId=\([0-9]*\) .* JobState=\([A-Z_]*\) .* ExitCode=\([0-9:]*\) .*/\1 \2 \3/p'
}
array_ended() {
  local states
  states=$(task_states) || return 1
  [ "$(grep -cE ' (COMPLETED|FAILED|CANCELLED|TIMEOUT|NODE_FAIL|OUT_OF_MEMORY|BOOT_FAIL|DEADLINE|PREEMPTED) ' \
    <<<"$states")" -eq "$tasks" ]
}
wait_for "job $job has not ended after 120 s" 120 array_ended
elapsed=$((SECONDS - started))
states=$(task_states | sort -n)
expected=$(seq "$tasks" | sed 's/$/ COMPLETED 0:0/')
[ "$states" = "$expected" ] || { printf 'slurm_test.sh: job %s ended as\n%s\n' "$job" "$states" >&2; exit 1; }

# Every task's reports as a direct run of the programs on the same station.
status=0
for k in $(seq "$tasks"); do
  input=$(sed -n "${k}p" stations.list)
  station=$(basename "$input" .in)
  log=runs/slurm-${job}_$k.log
  [ -f "$log" ] || { echo "task $k: no $log" >&2; status=1; }
  [ ! -s "$log" ] || { echo "task $k wrote to $log:" >&2; cat "$log" >&2; status=1; }
  direct=$work/direct/$station
  mkdir -p "$direct/fit" "$direct/smooth"
  cp linfit.parameter.txt "$direct/fit/parameter.txt"
  cp movavg.parameter.txt "$direct/smooth/parameter.txt"
  (cd "$direct/fit" && "$bin/linfit") <"$input" >"$direct/fit/report"
  (cd "$direct/smooth" && "$bin/movavg") <"$direct/fit/report" >"$direct/smooth/means"
  # station.sh's report and means, runs/STATION/report and runs/STATION/means.
  for report in report:fit/report means:smooth/means; do
    ours=${report%%:*} report=${report#*:}
    if [ ! -s "$direct/$report" ] || ! cmp "$direct/$report" "runs/$station/$ours"; then
      echo "task $k: runs/$station/$ours differs from a direct run" >&2
      status=1
    fi
  done
done
[ $status -eq 0 ] || exit 1
echo "job $job: $tasks tasks completed in ${elapsed} s on $node, every report as a direct run"
