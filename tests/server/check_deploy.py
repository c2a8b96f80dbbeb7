#!/usr/bin/env python3
"""Checks the deploy files as far as a machine without a cluster can.

check_deploy.py kubernetes.yaml compose.yaml
Parses both (python3-yaml), checks what the server's drain and stop need of them, and prints
one line "probe PATH" per probe path in the Deployment and one line "args A B ..." with the
container's arguments, for the caller to start the server with them and ask it each path. Exit 1 with the reasons on stderr if a check fails.
"""
import sys

import yaml

DRAIN_SECONDS = 5
STOP_SECONDS = 10
faults = []


def check(ok, why):
    if not ok:
        faults.append(why)


def main():
    with open(sys.argv[1]) as f:
        docs = [d for d in yaml.safe_load_all(f) if d]
    kinds = {d["kind"]: d for d in docs}
    for kind in ("Deployment", "Service", "HorizontalPodAutoscaler", "PodDisruptionBudget"):
        check(kind in kinds, "no " + kind)
    deployment = kinds.get("Deployment", {})
    pod = deployment.get("spec", {}).get("template", {}).get("spec", {})
    grace = pod.get("terminationGracePeriodSeconds", 30)
    check(grace > DRAIN_SECONDS + STOP_SECONDS,
          f"terminationGracePeriodSeconds {grace} is not above the drain and the stop")
    paths = []
    all_args = []
    for container in pod.get("containers", []):
        args = container.get("args", [])
        all_args = args
        check("--drain-grace" in args, "the container does not set --drain-grace")
        resources = container.get("resources", {})
        for part in ("requests", "limits"):
            check("memory" in resources.get(part, {}), f"no memory {part}")
        check("readinessProbe" in container, "no readiness probe")
        for probe in ("readinessProbe", "livenessProbe", "startupProbe"):
            if probe in container:
                paths.append(container[probe]["httpGet"]["path"])
        # The readiness probe must see the drain's 503 before the drain ends.
        ready = container.get("readinessProbe", {})
        seen_after = ready.get("periodSeconds", 10) * ready.get("failureThreshold", 3)
        check(seen_after < DRAIN_SECONDS,
              f"the readiness probe takes {seen_after} s to see the drain of {DRAIN_SECONDS} s")
    selector = deployment.get("spec", {}).get("selector", {}).get("matchLabels")
    check(kinds.get("Service", {}).get("spec", {}).get("selector") == selector,
          "the Service does not select the Deployment's pods")
    check(kinds.get("PodDisruptionBudget", {}).get("spec", {}).get("selector", {})
          .get("matchLabels") == selector, "the PodDisruptionBudget does not select the pods")

    with open(sys.argv[2]) as f:
        compose = yaml.safe_load(f)
    service = compose["services"]["nekoyashiki-server"]
    stop = service.get("stop_grace_period", "10s")
    check(stop.endswith("s") and int(stop[:-1]) > DRAIN_SECONDS + STOP_SECONDS,
          f"compose stop_grace_period {stop} is not above the drain and the stop")
    check("max-size" in service.get("logging", {}).get("options", {}), "compose: no log size limit")

    for path in paths:
        print("probe", path)
    print("args", " ".join(all_args))
    for why in faults:
        print("check_deploy:", why, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
