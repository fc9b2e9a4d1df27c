"""Fixtures of the console tools' tests."""

import pytest

import tooltest


@pytest.fixture
def output(prefix, request):
    """The fixed output file of the module's tool (its OUTPUT_NAME under C:\\), absent
    before the test and removed after it."""
    path = prefix.drive_c(request.module.OUTPUT_NAME)
    tooltest.remove_output(path)
    yield path
    tooltest.remove_output(path)
