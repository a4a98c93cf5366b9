#!/bin/sh
# Fuzzing of the model reader (nothing to fuzz yet).
exit 0
