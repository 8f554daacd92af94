"""Shared set-up of the tests of the Python module: the example models, velda-cli, a model copy."""
import os
import shutil
import subprocess

import pytest

SOURCE = os.environ.get("VELDA_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
CLI = os.environ.get("VELDA_CLI", "velda-cli")
EXAMPLES = os.path.join(SOURCE, "examples")


def run_cli(*args, check=True):
    """Runs velda-cli; returns the completed process."""
    return subprocess.run([CLI, *args], capture_output=True, text=True, check=check, timeout=120)


@pytest.fixture
def junction(tmp_path):
    """A copy of the 2D floor junction (fast to calculate) in a fresh folder."""
    path = tmp_path / "junction.vdt"
    shutil.copy(os.path.join(EXAMPLES, "floor_junction.vdt"), path)
    return path
