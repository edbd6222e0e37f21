# A 60 s outage of the guest's link, ridden out (tests/e2e/lab_outage.bash).
outage=60
source "$(dirname "$0")/lab_outage.bash"
