#!/bin/sh
# SPDX-License-Identifier: MIT
# A Slurm job array over the stations listed in stations.list, one station a task:
#   ls stations/*.in > stations.list
#   sbatch --array=1-$(wc -l < stations.list) stations.sbatch
# Task k runs station.sh on line k of the list, in the directory the job was submitted from.
#SBATCH --job-name=hydrokit-stations
#SBATCH --ntasks=1
#SBATCH --cpus-per-task=1
#SBATCH --time=00:10:00
#SBATCH --output=runs/slurm-%A_%a.log
set -eu
station=$(sed -n "${SLURM_ARRAY_TASK_ID}p" stations.list)
sh station.sh "$station"
