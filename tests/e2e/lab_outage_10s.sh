# A 10 s outage of the guest's link, ridden out (tests/e2e/lab_outage.bash).
outage=10
source "$(dirname "$0")/lab_outage.bash"
