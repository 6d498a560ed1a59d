"""Imports every family of drawings, so that each registers its ids."""
from . import engine, flight, navigation  # noqa: F401
