"""Imports every family of drawings, so that each registers its ids."""
from . import engine, flight, navigation, radios  # noqa: F401
